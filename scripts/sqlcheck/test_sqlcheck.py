#!/usr/bin/python3
"""The check refuses what SQL Server refuses, and lets through the nearest statement it takes.

Each row: a statement SQL Server refuses, the error number the check must name, and the
nearest statement SQL Server accepts. Both go through the check's own path (the log's
framing, splitting, shapes, sqlfluff, sqlglot, schema/).
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sqlcheck  # noqa: E402

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "schema")

CASES = [
    # (what, refused, Msg, accepted)
    ("a text beyond int meets the int RecID",
     "SELECT TOP (100) [RecID] FROM SVRTrig WITH (NOLOCK) WHERE [CO] = '01' AND [RecID] > '-9223372036854775808' "
     "ORDER BY [RecID]", 248,
     "SELECT TOP (100) [RecID] FROM SVRTrig WITH (NOLOCK) WHERE [CO] = '01' AND [RecID] > '-2147483648' "
     "ORDER BY [RecID]"),
    ("'' into a decimal column",
     "UPDATE STKDailyCosts SET [LastCost01] = '' WHERE [CO] = '01' AND [StockCode] = 'A'", 8114,
     "UPDATE STKDailyCosts SET [LastCost01] = '0' WHERE [CO] = '01' AND [StockCode] = 'A'"),
    ("exponent notation into a decimal column",
     "INSERT INTO STKDailyCosts ([CO], [Branch], [StockCode], [LastCost01]) VALUES ('01', '001', 'A', '1E-07')", 8114,
     "INSERT INTO STKDailyCosts ([CO], [Branch], [StockCode], [LastCost01]) VALUES ('01', '001', 'A', '0.0000001')"),
    ("LineNo, a reserved word, as a bare name",
     "SELECT StockCode, LineNo FROM PUROrdDet WITH (NOLOCK) WHERE [CO] = '01'", 156,
     "SELECT StockCode, [LineNo] FROM PUROrdDet WITH (NOLOCK) WHERE [CO] = '01'"),
    ("a column beside an aggregate without GROUP BY",
     "SELECT [StockCode], SUM([LastCost01]) AS Total FROM STKDailyCosts WHERE [CO] = '01'", 8120,
     "SELECT [StockCode], SUM([LastCost01]) AS Total FROM STKDailyCosts WHERE [CO] = '01' GROUP BY [StockCode]"),
    ("an explicit value for the identity column",
     "INSERT INTO SVRTrig ([RecID], [CO], [Branch], [TxTp], [Status]) VALUES ('7', '01', '001', 'STKBAL', '0')", 544,
     "INSERT INTO SVRTrig ([CO], [Branch], [TxTp], [Status]) VALUES ('01', '001', 'STKBAL', '0')"),
    ("a word into a bit column",
     "UPDATE STKUOMContainer SET [Returnable] = 'yes' WHERE [CO] = '01'", 245,
     "UPDATE STKUOMContainer SET [Returnable] = 'true' WHERE [CO] = '01'"),
    ("a fraction into an int column",
     "UPDATE SVRTrig SET [RetryCnt] = '1.5' WHERE [RecID] = '3'", 245,
     "UPDATE SVRTrig SET [RetryCnt] = '2' WHERE [RecID] = '3'"),
    ("a broken grammar",
     "SELECT [CO] FROM SVRTrig WHERE", 102,
     "SELECT [CO] FROM SVRTrig"),
]


def check(statements):
    """The check's run over a log of these batches: (exit status, printed lines)."""
    with tempfile.TemporaryDirectory() as d:
        log = os.path.join(d, "statements.log")
        with open(log, "wb") as f:
            for text in statements:
                body = text.encode()
                f.write(b"\x1etolmsvr-statement %d batch 1 tolm_tests --gtest_filter=Check.Case\n" % len(body))
                f.write(body + b"\n")
        out = os.path.join(d, "out.txt")
        saved = sys.stdout
        with open(out, "w") as sys.stdout:
            try:
                status = sqlcheck.main([log, "--schema", SCHEMA, "--jobs", "2", "--cache", ""])
            finally:
                sys.stdout = saved
        with open(out) as f:
            return status, f.read()


class Rules(unittest.TestCase):
    def test_each_refused_statement_beside_its_nearest_accepted_one(self):
        status, out = check([c[3] for c in CASES])
        self.assertEqual(status, 0, out)
        self.assertTrue(out.rstrip().endswith("%d passed, 0 failed" % len(CASES)), out)
        for what, refused, number, _ in CASES:
            with self.subTest(what):
                status, out = check([refused])
                self.assertEqual(status, 1, out)
                self.assertIn("Msg %d," % number, out)
                self.assertIn("from: Check.Case", out)
                self.assertTrue(out.rstrip().endswith("0 passed, 1 failed"), out)

    def test_a_batch_is_split_into_statements_and_shapes_hold_each_literal(self):
        # The second statement's literal differs; one shape, and the fault names that statement.
        good = "UPDATE SVRTrig SET [RetryCnt] = '2' WHERE [RecID] = '3'"
        bad = "UPDATE SVRTrig SET [RetryCnt] = '3000000000' WHERE [RecID] = '3'"
        status, out = check([good + " ;\r\n" + "UPDATE SVRTrig SET [Status] = ';' WHERE [CO] = 'a''b' ;", bad])
        self.assertEqual(status, 1, out)
        self.assertIn("statement: " + bad, out)
        self.assertIn("Msg 248,", out)
        self.assertIn("3 statements, 2 statement shapes checked", out)

    def test_a_bound_statements_markers_stand_for_binary_values(self):
        status, out = check(["UPDATE STKCprHdr SET PromoImage = :imgBlob WHERE [CO] = '01'"])
        self.assertEqual(status, 0, out)

    def test_a_log_cut_short_is_refused(self):
        with tempfile.TemporaryDirectory() as d:
            log = os.path.join(d, "statements.log")
            with open(log, "wb") as f:
                f.write(b"\x1etolmsvr-statement 100 batch 1 x\nSELECT 1\n")
            with self.assertRaises(ValueError):
                list(sqlcheck.read_log(log))


if __name__ == "__main__":
    unittest.main()
