#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/copy/PagedRead.h"
#include "host/server/Server.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using host::PagedRead;
using testsupport::script;
using testsupport::ServerFixture;

namespace {

// `count` rows of branch 001 with branch 002 rows between them, so that the condition decides.
void items(ServerFixture& f, int count) {
    script(f.storeDb(), "CREATE TABLE Items (RecID INTEGER PRIMARY KEY AUTOINCREMENT, Branch TEXT, Item TEXT)");
    for (int i = 1; i <= count; ++i)
        script(f.storeDb(), "INSERT INTO Items (Branch, Item) VALUES ('001', 'I" + std::to_string(i) +
                                "'), ('002', 'X" + std::to_string(i) + "')");
}

struct Read {
    std::vector<std::string> items;
    std::size_t pages = 0, widest = 0;
};

Read readAll(ServerFixture& f, std::size_t pageRows) {
    PagedRead pages(f.S().gData.Vorlane.get(), "Items", " WHERE Branch = '001' OR Item = 'none'", "[Item]", pageRows);
    db::Query page;
    Read r;
    while (pages.next(page)) {
        ++r.pages;
        r.widest = std::max(r.widest, page.recordCount());
        EXPECT_FALSE(page.hasField("Branch"));  // only the columns asked for
        for (page.first(); !page.eof(); page.next()) r.items.push_back(page.text("Item"));
    }
    EXPECT_FALSE(page.active());
    EXPECT_FALSE(pages.next(page));  // and it stays at the end
    return r;
}

}  // namespace

// The RecIDs are read ten pages' worth at a time: a selection that ends inside a key read, one
// that fills its key read exactly (the next key read finds nothing), and none at all.
TEST(PagedRead, ReadsEveryRowOfTheConditionOnceInRecIDOrderAPageAtATime) {
    struct Case {
        int rows;
        std::size_t pageRows, pages;
    };
    const Case cases[] = {{25, 2, 13}, {20, 2, 10}, {0, 2, 0}, {7, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, pages of " + std::to_string(c.pageRows));
        ServerFixture f;
        items(f, c.rows);
        f.connect();
        Read r = readAll(f, c.pageRows);
        std::vector<std::string> expected;
        for (int i = 1; i <= c.rows; ++i) expected.push_back("I" + std::to_string(i));
        EXPECT_EQ(r.items, expected);
        EXPECT_EQ(r.pages, c.pages);
        EXPECT_LE(r.widest, c.pageRows);
    }
}

TEST(PagedRead, AFailedReadThrowsTheDatabasesError) {
    ServerFixture f;
    items(f, 5);
    f.connect();
    PagedRead pages(f.S().gData.Vorlane.get(), "Items", "Branch = '001'", "*", 2);
    db::Query page;
    ASSERT_TRUE(pages.next(page));
    script(f.storeDb(), "ALTER TABLE Items RENAME TO ItemsGone");
    EXPECT_THROW(pages.next(page), std::exception);
    EXPECT_EQ(PagedRead::keySql("Items", " WHERE A = '1' OR B = '2'", 20, 7),
              "SELECT TOP (20) [RecID] FROM Items WITH (NOLOCK) WHERE (A = '1' OR B = '2') AND [RecID] > '7' "
              "ORDER BY [RecID]");
    // The first read has no lower bound: SQL Server would refuse any number beyond int there.
    EXPECT_EQ(PagedRead::keySql("Items", " WHERE A = '1' OR B = '2'", 20, std::nullopt),
              "SELECT TOP (20) [RecID] FROM Items WITH (NOLOCK) WHERE (A = '1' OR B = '2') ORDER BY [RecID]");
}
