#!/usr/bin/python3
"""Holds the statements the server sent against SQL Server's grammar and conversion rules.

The tests and the demo run on SQLite, whose type rules are looser than SQL Server's: a text
that overflows an int column, or '' meeting a decimal one, passes there and fails in
production. This reads a statement log (platform/db/StatementLog.h), splits every batch into
statements, reduces them to shapes (literals replaced by numbered slots), and checks each
shape once:

- the grammar with sqlfluff (dialect tsql);
- with sqlglot (read tsql): where a literal meets a column of schema/, and what SQL Server
  makes of that literal in the column's type; T-SQL reserved words used as bare names; a
  select list with an aggregate and a column outside it and outside GROUP BY; an explicit
  value for an identity column.

Every statement of a shape is then held to its shape's literal rules. A fault names the
statement, the rule, SQL Server's error number and text, and where the statement came from.
The run ends "N passed, M failed" over the shapes; any fault makes the exit status 1.

Uses Debian's python3-sqlglot and sqlfluff (scripts/install-deps), hence /usr/bin/python3.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import sys
import tempfile
import time
from collections import OrderedDict

import sqlglot
from sqlglot import exp

# ---------------------------------------------------------------------------------------------
# The statement log

RECORD_MARK = b"\x1etolmsvr-statement "


class Record:
    __slots__ = ("kind", "pid", "source", "text")

    def __init__(self, kind, pid, source, text):
        self.kind, self.pid, self.source, self.text = kind, pid, source, text


def read_log(path):
    """The records of a statement log; raises ValueError at anything but a whole record."""
    with open(path, "rb") as f:
        data = f.read()
    at, n = 0, len(data)
    while at < n:
        eol = data.find(b"\n", at)
        if not data.startswith(RECORD_MARK, at) or eol < 0:
            raise ValueError("%s: no record header at byte %d" % (path, at))
        header = data[at + len(RECORD_MARK):eol].decode("utf-8", "replace")
        parts = header.split(" ", 3)
        if len(parts) < 3 or not parts[0].isdigit():
            raise ValueError("%s: a broken record header at byte %d" % (path, at))
        size = int(parts[0])
        end = eol + 1 + size
        if end >= n or data[end:end + 1] != b"\n":
            raise ValueError("%s: a record cut short at byte %d" % (path, at))
        yield Record(parts[1], parts[2], parts[3] if len(parts) > 3 else "",
                     data[eol + 1:end].decode("utf-8", "replace"))
        at = end + 1


def source_name(source):
    """A test runner's command line names its test; anything else is shown as it is."""
    m = re.search(r"--gtest_filter=(\S+)", source)
    if m:
        return m.group(1)
    program, _, arguments = source.partition(" ")
    return (os.path.basename(program) + " " + arguments).strip()


# ---------------------------------------------------------------------------------------------
# Splitting and shapes

# One lexical piece of T-SQL: what a literal or a name looks like, so that a ";" or a digit
# inside one is not taken for something else.
TOKEN = re.compile(r"""
    (?P<nstr>[Nn]'(?:[^']|'')*')
  | (?P<str>'(?:[^']|'')*')
  | (?P<bracket>\[(?:[^\]]|\]\])*\])
  | (?P<dquote>"(?:[^"]|"")*")
  | (?P<comment>--[^\n]*|/\*.*?\*/)
  | (?P<binary>(?<![\w@#$])0[xX][0-9A-Fa-f]*)
  | (?P<num>(?<![\w@#$.])(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?(?![\w]))
  | (?P<marker>(?<![\w:]):[A-Za-z_]\w*)
  | (?P<semi>;)
  | (?P<space>\s+)
  | (?P<other>[\w@#$]+|.)
""", re.VERBOSE | re.DOTALL)

STRING_SLOT = "~L%d~"
NUMBER_SLOT_BASE = 987650000  # slots of numbers: numbers nobody writes


def split_statements(text):
    """The statements of a batch, split on ";" outside literals, names and comments."""
    out, current = [], []
    for m in TOKEN.finditer(text):
        if m.lastgroup == "semi":
            out.append("".join(current))
            current = []
        else:
            current.append(m.group(0))
    out.append("".join(current))
    return [s.strip() for s in out if s.strip()]


def shape_of(statement):
    """(shape, literals): the statement with each literal replaced by a numbered slot, runs of
    blanks made one, and its literals in slot order as (kind, text) with the quotes removed."""
    parts, literals = [], []
    for m in TOKEN.finditer(statement):
        kind = m.lastgroup
        token = m.group(0)
        if kind in ("str", "nstr"):
            body = token[2:-1] if kind == "nstr" else token[1:-1]
            parts.append(("N'" if kind == "nstr" else "'") + STRING_SLOT % len(literals) + "'")
            literals.append((kind, body.replace("''", "'")))
        elif kind == "num":
            parts.append(str(NUMBER_SLOT_BASE + len(literals)))
            literals.append(("num", token))
        elif kind == "marker":
            # A bound value (":name" in a "bound" record) goes apart from the text, as a
            # parameter of a parameterised statement does.
            parts.append("@" + token[1:])
        elif kind == "space":
            parts.append(" ")
        elif kind == "comment":
            continue
        else:
            parts.append(token)
    return "".join(parts).strip(), literals


# ---------------------------------------------------------------------------------------------
# schema/

class Column:
    __slots__ = ("table", "name", "type", "identity")

    def __init__(self, table, name, type_, identity):
        self.table, self.name, self.type, self.identity = table, name, type_, identity


CREATE_TABLE = re.compile(r"CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?\[?(\w+)\]?\s*\((.*?)\);", re.I | re.S)
BIT_CHECK = re.compile(r"CHECK\s*\(\s*\[?(\w+)\]?\s+IN\s*\(\s*0\s*,\s*1\s*\)\s*\)", re.I)


def load_schema(folder):
    """{table (lower case): {column (lower case): Column}} from every .sql file under folder.

    INTEGER is int (bit where a CHECK allows only 0 and 1; identity with AUTOINCREMENT),
    NUMERIC decimal, REAL float, TEXT text; what schema/ does not say (lengths, precisions,
    money beside decimal) is not checked."""
    tables = {}
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if not name.endswith(".sql"):
                continue
            with open(os.path.join(root, name), encoding="utf-8") as f:
                text = re.sub(r"--[^\n]*", "", f.read())
            for m in CREATE_TABLE.finditer(text):
                table = m.group(1)
                columns = tables.setdefault(table.lower(), {})
                body = m.group(2)
                bits = {b.lower() for b in BIT_CHECK.findall(body)}
                for line in re.split(r",\s*\n", body):
                    words = line.split()
                    if len(words) < 2 or words[0].upper() in ("PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "CONSTRAINT"):
                        continue
                    col = words[0].strip("[]")
                    declared = words[1].upper()
                    type_ = {"INTEGER": "int", "INT": "int", "NUMERIC": "decimal", "REAL": "float",
                             "TEXT": "text", "BLOB": "binary"}.get(declared, "other")
                    if type_ == "int" and col.lower() in bits:
                        type_ = "bit"
                    identity = "AUTOINCREMENT" in line.upper()
                    columns[col.lower()] = Column(table, col, type_, identity)
    return tables


# ---------------------------------------------------------------------------------------------
# SQL Server's rules

RESERVED = set("""
ADD ALL ALTER AND ANY AS ASC AUTHORIZATION BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY CASCADE CASE
CHECK CHECKPOINT CLOSE CLUSTERED COALESCE COLLATE COLUMN COMMIT COMPUTE CONSTRAINT CONTAINS
CONTAINSTABLE CONTINUE CONVERT CREATE CROSS CURRENT CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP
CURRENT_USER CURSOR DATABASE DBCC DEALLOCATE DECLARE DEFAULT DELETE DENY DESC DISK DISTINCT
DISTRIBUTED DOUBLE DROP DUMP ELSE END ERRLVL ESCAPE EXCEPT EXEC EXECUTE EXISTS EXIT EXTERNAL FETCH
FILE FILLFACTOR FOR FOREIGN FREETEXT FREETEXTTABLE FROM FULL FUNCTION GOTO GRANT GROUP HAVING
HOLDLOCK IDENTITY IDENTITY_INSERT IDENTITYCOL IF IN INDEX INNER INSERT INTERSECT INTO IS JOIN KEY
KILL LEFT LIKE LINENO LOAD MERGE NATIONAL NOCHECK NONCLUSTERED NOT NULL NULLIF OF OFF OFFSETS ON
OPEN OPENDATASOURCE OPENQUERY OPENROWSET OPENXML OPTION OR ORDER OUTER OVER PERCENT PIVOT PLAN
PRECISION PRIMARY PRINT PROC PROCEDURE PUBLIC RAISERROR READ READTEXT RECONFIGURE REFERENCES
REPLICATION RESTORE RESTRICT RETURN REVERT REVOKE RIGHT ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE
SCHEMA SECURITYAUDIT SELECT SEMANTICKEYPHRASETABLE SEMANTICSIMILARITYDETAILSTABLE
SEMANTICSIMILARITYTABLE SESSION_USER SET SETUSER SHUTDOWN SOME STATISTICS SYSTEM_USER TABLE
TABLESAMPLE TEXTSIZE THEN TO TOP TRAN TRANSACTION TRIGGER TRUNCATE TRY_CONVERT TSEQUAL UNION
UNIQUE UNPIVOT UPDATE UPDATETEXT USE USER VALUES VARYING VIEW WAITFOR WHEN WHERE WHILE WITH
WRITETEXT
""".split())

# Every INTEGER column of schema/ is taken as SQL Server's int: schema/ does not say bigint.
INT_RANGE = {"int": (-2 ** 31, 2 ** 31 - 1)}
INTEGER_TEXT = re.compile(r"^\s*[+-]?\d+\s*$")
FIXED_DECIMAL_TEXT = re.compile(r"^\s*[+-]?(?:\d+\.?\d*|\.\d+)\s*$")
FLOAT_TEXT = re.compile(r"^\s*(?:[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)?\s*$")


def varchar(kind):
    return "nvarchar" if kind == "nstr" else "varchar"


def literal_fault(column, kind, text, assigned):
    """(error number, SQL Server's text) when SQL Server refuses this literal meeting the
    column, else None. assigned: the literal is stored in the column (INSERT, SET), not only
    compared with it."""
    t = column.type
    if kind in ("str", "nstr"):
        if t in INT_RANGE:
            if not INTEGER_TEXT.match(text):
                if text.strip() == "":
                    return None  # '' converts to 0
                return 245, "Conversion failed when converting the %s value '%s' to data type %s." % (
                    varchar(kind), text, t)
            low, high = INT_RANGE[t]
            if not low <= int(text) <= high:
                return 248, "The conversion of the %s value '%s' overflowed an %s column." % (varchar(kind), text, t)
        elif t == "decimal":
            if not FIXED_DECIMAL_TEXT.match(text):
                return 8114, "Error converting data type %s to numeric." % varchar(kind)
        elif t == "float":
            if not FLOAT_TEXT.match(text):
                return 8114, "Error converting data type %s to float." % varchar(kind)
        elif t == "bit":
            if text.strip().lower() not in ("0", "1", "true", "false"):
                return 245, "Conversion failed when converting the %s value '%s' to data type bit." % (
                    varchar(kind), text)
    elif kind == "num" and assigned and t in INT_RANGE:
        try:
            value = float(text)
        except ValueError:
            return None
        low, high = INT_RANGE[t]
        if not low <= value <= high:
            return 8115, "Arithmetic overflow error converting expression to data type %s." % t
    return None


# ---------------------------------------------------------------------------------------------
# Analysis of one shape with sqlglot

class Finding:
    """A fault of a shape: rule, error number, SQL Server's text."""

    __slots__ = ("rule", "number", "text")

    def __init__(self, rule, number, text):
        self.rule, self.number, self.text = rule, number, text


class SlotRule:
    __slots__ = ("slot", "column", "assigned", "negated")

    def __init__(self, slot, column, assigned, negated):
        self.slot, self.column, self.assigned, self.negated = slot, column, assigned, negated


def slot_of(node):
    """(slot, negated) of a literal in the shape, or None."""
    negated = False
    while isinstance(node, (exp.Paren, exp.Neg)):
        negated ^= isinstance(node, exp.Neg)
        node = node.this
    if isinstance(node, exp.National):
        node = node.this
    if not isinstance(node, exp.Literal):
        return None
    if node.is_string:
        m = re.fullmatch(r"~L(\d+)~", node.this)
        return (int(m.group(1)), negated) if m else None
    try:
        n = int(node.this) - NUMBER_SLOT_BASE
    except ValueError:
        return None
    return (n, negated) if n >= 0 else None


def split_if(shape):
    """The parts of "IF [NOT] EXISTS (select) statement [ELSE statement]", or None."""
    m = re.match(r"IF\s+(?:NOT\s+)?EXISTS\s*\(", shape, re.I)
    if not m:
        return None
    depth, i = 1, m.end()
    while i < len(shape) and depth:
        depth += {"(": 1, ")": -1}.get(shape[i], 0)
        i += 1
    condition, rest = shape[m.end():i - 1], shape[i:]
    # ELSE outside brackets; literals are slots here, so no quote can hide one.
    depth, branches, start = 0, [], 0
    for t in re.finditer(r"\(|\)|\bELSE\b", rest, re.I):
        if t.group(0) == "(":
            depth += 1
        elif t.group(0) == ")":
            depth -= 1
        elif depth == 0:
            branches.append(rest[start:t.start()])
            start = t.end()
    branches.append(rest[start:])
    return [condition.strip()] + [b.strip() for b in branches if b.strip()]


class Scope:
    def __init__(self, parent=None):
        self.parent = parent
        self.tables = OrderedDict()  # alias or name (lower) -> table name (lower)

    def resolve(self, column, schema):
        name = column.name.lower()
        qualifier = column.table.lower() if column.table else ""
        scope = self
        while scope:
            if qualifier:
                table = scope.tables.get(qualifier)
                if table is not None:
                    return schema.get(table, {}).get(name)
            else:
                hits = [schema[t][name] for t in set(scope.tables.values()) if t in schema and name in schema[t]]
                if len(hits) == 1:
                    return hits[0]
                if hits:
                    return None
            scope = scope.parent
        return None


def table_refs(node):
    """The tables a statement reads or writes at its own level: (alias or name, name)."""
    refs = []
    for t in node.find_all(exp.Table):
        # Only this statement's tables, not those of a sub-select.
        owner = t.find_ancestor(exp.Select, exp.Update, exp.Delete, exp.Insert)
        if owner is not node and not (isinstance(node, exp.Insert) and owner is None):
            continue
        name = t.name.lower()
        refs.append(((t.alias or t.name).lower(), name))
    return refs


def analyse(shape, schema):
    """(findings, slot rules) of one shape; raises sqlglot's errors when it cannot be read."""
    findings, rules = [], []
    parts = split_if(shape)
    if parts is not None:
        for part in parts:
            f, r = analyse(part, schema)
            findings += f
            rules += r
        return findings, rules
    if re.match(r"(EXEC|EXECUTE)\b", shape, re.I):
        return findings, rules  # a procedure's arguments: their types are the procedure's
    trees = [t for t in sqlglot.parse(shape, read="tsql") if t is not None]
    for tree in trees:
        if isinstance(tree, exp.Command):
            continue
        findings += reserved_names(tree)
        scopes = {}

        def scope_of(node):
            owner = node.find_ancestor(exp.Select, exp.Update, exp.Delete, exp.Insert)
            if owner is None:
                return None
            if id(owner) not in scopes:
                s = Scope(scope_of(owner))
                for alias, name in table_refs(owner):
                    s.tables[alias] = name
                    s.tables.setdefault(name, name)
                scopes[id(owner)] = (owner, s)
            return scopes[id(owner)][1]

        def meet(column_node, literal_node, assigned):
            slot = slot_of(literal_node)
            if slot is None or not isinstance(column_node, exp.Column):
                return
            scope = scope_of(column_node)
            column = scope.resolve(column_node, schema) if scope else None
            if column is not None:
                rules.append(SlotRule(slot[0], column, assigned, slot[1]))

        for node in tree.walk(bfs=False):
            node = node[0] if isinstance(node, tuple) else node
            if isinstance(node, (exp.EQ, exp.NEQ, exp.GT, exp.GTE, exp.LT, exp.LTE)):
                assigned = isinstance(node.parent, exp.Update) and node.arg_key == "expressions"
                meet(node.this, node.expression, assigned)
                if not assigned:
                    meet(node.expression, node.this, False)
            elif isinstance(node, exp.In):
                for e in node.expressions:
                    meet(node.this, e, False)
            elif isinstance(node, exp.Between):
                meet(node.this, node.args.get("low"), False)
                meet(node.this, node.args.get("high"), False)
            elif isinstance(node, exp.Insert):
                findings += insert_rules(node, schema, rules)
            elif isinstance(node, exp.Select):
                findings += grouping(node)
    return findings, rules


def insert_rules(insert, schema, rules):
    target = insert.this
    columns = []
    table = None
    if isinstance(target, exp.Schema):
        table = target.this.name.lower()
        columns = [c.name.lower() for c in target.expressions]
    elif isinstance(target, exp.Table):
        table = target.name.lower()
    known = schema.get(table, {})
    findings = []
    for c in columns:
        col = known.get(c)
        if col is not None and col.identity:
            findings.append(Finding(
                "identity insert", 544,
                "Cannot insert explicit value for identity column in table '%s' when IDENTITY_INSERT is set to OFF."
                % col.table))
    values = insert.expression
    if isinstance(values, exp.Values) and columns:
        for row in values.expressions:
            items = row.expressions if isinstance(row, exp.Tuple) else [row]
            for name, item in zip(columns, items):
                col = known.get(name)
                slot = slot_of(item)
                if col is not None and slot is not None:
                    rules.append(SlotRule(slot[0], col, True, slot[1]))
    return findings


def reserved_names(tree):
    findings = []
    for ident in tree.find_all(exp.Identifier):
        if not ident.quoted and ident.name.upper() in RESERVED:
            findings.append(Finding("reserved word as a bare name", 156,
                                    "Incorrect syntax near the keyword '%s'." % ident.name))
    return findings


def own_nodes(node):
    """The nodes of a select-list item, not descending into sub-selects."""
    stack = [node]
    while stack:
        n = stack.pop()
        yield n
        for child in n.args.values():
            for c in (child if isinstance(child, list) else [child]):
                if isinstance(c, exp.Expression) and not isinstance(c, (exp.Subquery, exp.Select)):
                    stack.append(c)


def grouping(select):
    items = select.expressions
    def aggregated(n):
        p = n.parent
        while p is not None and p is not select:
            if isinstance(p, exp.AggFunc):
                return True
            p = p.parent
        return False
    has_aggregate = any(isinstance(n, exp.AggFunc) for item in items for n in own_nodes(item))
    group = select.args.get("group")
    if not has_aggregate and not group:
        return []
    keys = set()
    if group:
        for g in group.expressions:
            keys.add(g.sql(dialect="tsql").lower())
            if isinstance(g, exp.Column):
                keys.add(g.name.lower())
    findings = []
    for item in items:
        bare = item.this if isinstance(item, exp.Alias) else item
        if bare.sql(dialect="tsql").lower() in keys:
            continue
        for n in own_nodes(bare):
            if isinstance(n, exp.Star) and not aggregated(n):
                findings.append(Finding("select list without its GROUP BY", 8120,
                                        "Column '*' is invalid in the select list because it is not contained in "
                                        "either an aggregate function or the GROUP BY clause."))
            if isinstance(n, exp.Column) and not aggregated(n) and n.name.lower() not in keys \
                    and n.sql(dialect="tsql").lower() not in keys:
                findings.append(Finding("select list without its GROUP BY", 8120,
                                        "Column '%s' is invalid in the select list because it is not contained in "
                                        "either an aggregate function or the GROUP BY clause." % n.name))
    return findings


# ---------------------------------------------------------------------------------------------
# Grammar with sqlfluff (in worker processes: it is the slow part)

_linter = None


def grammar(shape):
    """The sections of a shape that sqlfluff's T-SQL grammar cannot parse."""
    global _linter
    if _linter is None:
        from sqlfluff.core import FluffConfig, Linter
        _linter = Linter(config=FluffConfig(overrides={"dialect": "tsql"}))
    parsed = _linter.parse_string(shape)
    out = []
    for v in parsed.violations:
        out.append(str(v.desc()))
    return out


# ---------------------------------------------------------------------------------------------
# The run

class ShapeInfo:
    __slots__ = ("shape", "statements", "sources", "count")

    def __init__(self, shape):
        self.shape = shape
        self.statements = OrderedDict()  # statement -> literals
        self.sources = OrderedDict()
        self.count = 0


def collect(records):
    shapes = OrderedDict()
    batches = 0
    for r in records:
        batches += 1
        for statement in split_statements(r.text):
            shape, literals = shape_of(statement)
            info = shapes.get(shape)
            if info is None:
                info = shapes[shape] = ShapeInfo(shape)
            info.count += 1
            if statement not in info.statements:
                info.statements[statement] = literals
            if len(info.sources) < 5:
                info.sources.setdefault(source_name(r.source), None)
    return batches, shapes


def grammar_cache_file(folder):
    import sqlfluff
    return os.path.join(folder, "grammar-sqlfluff-%s.json" % sqlfluff.__version__)


def parse_all(shapes, jobs, cache):
    """{shape: sqlfluff's problems}: from the cache where an earlier run parsed the shape, the
    others parsed in worker processes and added to the cache."""
    known = {}
    cache_file = grammar_cache_file(cache) if cache else None
    if cache_file and os.path.exists(cache_file):
        try:
            with open(cache_file, encoding="utf-8") as f:
                known = json.load(f)
        except (OSError, ValueError):
            known = {}  # a damaged cache is parsed afresh
    key = {s: hashlib.sha256(s.encode("utf-8")).hexdigest() for s in shapes}
    todo = [s for s in shapes if key[s] not in known]
    if todo:
        # Longest first, so that the slowest shape does not start last.
        todo.sort(key=len, reverse=True)
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
            for s, problems in zip(todo, pool.map(grammar, todo)):
                known[key[s]] = problems
        if cache_file:
            # The cache only saves time: a folder that cannot take it costs the next run's parse.
            try:
                os.makedirs(cache, exist_ok=True)
                with tempfile.NamedTemporaryFile("w", dir=cache, delete=False, encoding="utf-8") as f:
                    json.dump(known, f)
                os.replace(f.name, cache_file)
            except OSError as e:
                print("sqlcheck: sqlfluff's verdicts are not kept for the next run: %s" % e, file=sys.stderr)
    return {s: known[key[s]] for s in shapes}, len(todo)


def check_shapes(shapes, schema, jobs, cache=None):
    """({shape: [(Finding, statement)]}, shapes sqlfluff parsed in this run, literals held to
    their columns' types)."""
    faults = OrderedDict()
    parsed, fresh = parse_all(shapes, jobs, cache)
    held = 0
    for shape, info in shapes.items():
        found = []
        example = next(iter(info.statements))
        for problem in parsed[shape]:
            found.append((Finding("grammar", 102, "Incorrect syntax: " + problem), example))
        try:
            findings, rules = analyse(shape, schema)
        except (sqlglot.errors.ParseError, sqlglot.errors.TokenError) as e:
            if not parsed[shape]:
                found.append((Finding("unread", 0, "sqlglot cannot read it, so its literals went unchecked: " +
                                      str(e).splitlines()[0]), example))
            findings, rules = [], []
        for f in findings:
            found.append((f, example))
        seen = set()
        for statement, literals in info.statements.items():
            for rule in rules:
                if rule.slot >= len(literals):
                    continue
                kind, text = literals[rule.slot]
                held += 1
                if rule.negated and kind == "num":
                    text = "-" + text
                fault = literal_fault(rule.column, kind, text, rule.assigned)
                if fault and (rule.slot, fault) not in seen:
                    seen.add((rule.slot, fault))
                    found.append((Finding("%s meets %s column %s.%s" % (
                        "a number" if kind == "num" else "a text literal", rule.column.type,
                        rule.column.table, rule.column.name), fault[0], fault[1]), statement))
        if found:
            faults[shape] = found
    return faults, fresh, held


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("log", help="the statement log")
    parser.add_argument("--schema", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                         "schema"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--cache", default=os.path.join(os.environ.get("XDG_CACHE_HOME") or
                                                        os.path.join(os.path.expanduser("~"), ".cache"),
                                                        "tolmsvr-sqlcheck"),
                        help="where sqlfluff's verdict on each shape is kept for the next run; '' for none")
    args = parser.parse_args(argv)
    started = time.monotonic()
    schema = load_schema(args.schema)
    try:
        batches, shapes = collect(read_log(args.log))
    except (OSError, ValueError) as e:
        print("sqlcheck: %s" % e, file=sys.stderr)
        return 1
    statements = sum(s.count for s in shapes.values())
    faults, fresh, held = check_shapes(shapes, schema, args.jobs, args.cache)
    for shape, found in faults.items():
        info = shapes[shape]
        for finding, statement in found:
            print("FAULT %s: Msg %d, %s" % (finding.rule, finding.number, finding.text))
            print("  statement: %s" % (statement if len(statement) <= 600 else statement[:600] + " ..."))
            print("  sent %d times, from: %s" % (info.count, "; ".join(info.sources)))
    elapsed = time.monotonic() - started
    print("sqlcheck: %d batches, %d statements, %d statement shapes checked in %.0f s "
          "(%d parsed by sqlfluff, the others' grammar known from earlier runs; "
          "%d literals of distinct statements held to their columns' types)" % (
              batches, statements, len(shapes), elapsed, fresh, held))
    if batches == 0:
        print("sqlcheck: the statement log holds no statement", file=sys.stderr)
        return 1
    print("%d passed, %d failed" % (len(shapes) - len(faults), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
