/*
 * Checks editing through db::Query against a live PostgreSQL server: inserting, changing, posting,
 * cancelling, deleting and refreshing rows, and the events around these steps. A query holds its
 * rows in a buffer; edits change the buffer first, and post() writes them to updateTable, finding
 * the row by keyField. The tests therefore look at two sides, the buffer through the query's
 * fields and the stored row through dbValue() or conn(). Tables are created once for the suite,
 * while rows and key counters are reset before each test, so fixed keys can be expected.
 */
#include "support/test_database.h"
#include "platform/db/query.h"

namespace {

using testsupport::DatabaseTest;

class QueryEditingTest : public DatabaseTest {
protected:
    // The base function is hidden by this one and must run first, since the script needs the open
    // connection. The script drops the whole public schema of the test database, so nothing that
    // was there before can be relied on afterwards.
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // The dataset layer is tested on tables of its own, not the client's schema.
        conn().executeScript(QStringLiteral(
            "drop schema public cascade; create schema public;\n"
            "create table ceg (ceg_kod serial primary key, nev varchar(40) not null);\n"
            "create table dolgozo (dolgozo_kod serial primary key, nev varchar(40) not null,\n"
            "  ceg_kod int references ceg, megjegyzes text, szint int default 3,\n"
            "  rogzitve timestamp default now(), nagybetus varchar(40));\n"
            // A trigger whose result only RETURNING can bring back.
            "create function dolgozo_nagybetus() returns trigger language plpgsql as $$\n"
            "begin new.nagybetus := upper(new.nev); return new; end $$;\n"
            "create trigger dolgozo_nagybetus before insert or update on dolgozo\n"
            "  for each row execute function dolgozo_nagybetus();\n"));
    }
    // Restarting the counters makes the keys the same in each test: 1 to 3 in both tables, with 4
    // the next one drawn. Both tables are emptied in one statement because dolgozo refers to ceg,
    // and ceg is filled first for the same reason.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        conn().executeScript(QStringLiteral(
            "truncate dolgozo, ceg restart identity;\n"
            "insert into ceg (nev) values ('Első Kft.'), ('Második Bt.'), ('Harmadik Zrt.');\n"
            "insert into dolgozo (nev, ceg_kod) values ('Alma Anna', 1), ('Bodza Béla', 1), ('Cseh Csaba', 2);"));
    }

    // Opens an editable query on dolgozo. With the default SQL the rows sort as Alma, Bodza, Cseh,
    // so record numbers 1 to 3 match the keys 1 to 3 and the query starts on Alma. ceg_nev comes
    // from the joined table and is there only for display. SQL passed in by a test must include
    // dolgozo_kod, which is the key field.
    std::unique_ptr<db::Query> dolgozoQuery(const QString& sql = QStringLiteral(
                                                "select d.*, c.nev as ceg_nev\n"
                                                "from dolgozo d left join ceg c on c.ceg_kod = d.ceg_kod\n"
                                                "order by d.nev"))
    {
        auto q = std::make_unique<db::Query>(&conn());
        q->setSql(sql);
        q->updateTable = QStringLiteral("dolgozo");
        q->keyField = QStringLiteral("dolgozo_kod");
        q->open();
        return q;
    }
    // Reads one column straight from the server, past any query's buffer. The column name is
    // pasted into the SQL because a name cannot be a bound parameter, so pass only fixed names;
    // the key is bound. The result is invalid both when the row does not exist and when the column
    // is NULL, and tests below use it in both senses.
    static QVariant dbValue(const QString& column, const QVariant& key)
    {
        return conn().scalar(QStringLiteral("select %1 from dolgozo where dolgozo_kod = $1").arg(column), {key});
    }
};

TEST_F(QueryEditingTest, InsertDrawsTheKeyBeforePostAndPostBringsBackServerValues)
{
    auto q = dolgozoQuery();
    QVariant keyInNewRecordEvent;
    // The handler runs inside append(), when the key has been drawn already. It records the key
    // and sets a default company, as a form would.
    q->afterInsert = [&](db::DataSet& ds) {
        keyInNewRecordEvent = ds.fieldByName(QStringLiteral("dolgozo_kod")).value();
        ds.fieldByName(QStringLiteral("ceg_kod")).setValue(3);
    };
    q->append();
    EXPECT_EQ(q->state(), db::State::Insert);
    EXPECT_EQ(keyInNewRecordEvent.toLongLong(), 4); // serial after three rows
    // The new row counts in the buffer as soon as it is appended, although the server does not
    // have it before post().
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_EQ(q->recNo(), 4);
    EXPECT_EQ(q->fieldByName(QStringLiteral("ceg_kod")).asInteger(), 3);
    EXPECT_FALSE(q->modified()); // defaults from the new-record event are not the user's edits
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Dió Dénes"));
    // ceg_nev belongs to ceg. The assignment may change the buffer but must not reach either
    // table.
    q->fieldByName(QStringLiteral("ceg_nev")).setValue(QStringLiteral("csak kijelzés"));
    q->post();

    EXPECT_EQ(q->state(), db::State::Browse);
    EXPECT_EQ(q->fieldByName(QStringLiteral("dolgozo_kod")).asInteger(), 4);
    EXPECT_EQ(dbValue(QStringLiteral("nev"), 4).toString(), QStringLiteral("Dió Dénes"));
    EXPECT_EQ(dbValue(QStringLiteral("ceg_kod"), 4).toInt(), 3);
    // Column defaults and the trigger came back through RETURNING.
    EXPECT_EQ(q->fieldByName(QStringLiteral("szint")).asInteger(), 3);
    EXPECT_FALSE(q->fieldByName(QStringLiteral("rogzitve")).isNull());
    EXPECT_EQ(q->fieldByName(QStringLiteral("nagybetus")).asString(), QStringLiteral("DIÓ DÉNES"));
    // The joined look-up column was not written anywhere and keeps what the form put there.
    EXPECT_EQ(q->fieldByName(QStringLiteral("ceg_nev")).asString(), QStringLiteral("csak kijelzés"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from ceg where ceg_kod = 3")).toString(),
              QStringLiteral("Harmadik Zrt."));
}

TEST_F(QueryEditingTest, TwoFormsWritingDifferentColumnsOfOneRowBothSurvive)
{
    // Each query has its own copy of the row, taken before either of them posts.
    auto first = dolgozoQuery();
    auto second = dolgozoQuery();
    ASSERT_TRUE(first->locate(QStringLiteral("nev"), QStringLiteral("Bodza Béla"), db::LocateMode::Exact));
    ASSERT_TRUE(second->locate(QStringLiteral("nev"), QStringLiteral("Bodza Béla"), db::LocateMode::Exact));
    first->fieldByName(QStringLiteral("megjegyzes")).setValue(QStringLiteral("az első űrlapról"));
    second->fieldByName(QStringLiteral("szint")).setValue(7);
    first->post();
    // The second copy still has the old, empty megjegyzes. Posting it leaves the first form's text
    // alone only because post() sends just the columns that were changed.
    second->post();
    EXPECT_EQ(dbValue(QStringLiteral("megjegyzes"), 2).toString(), QStringLiteral("az első űrlapról"));
    EXPECT_EQ(dbValue(QStringLiteral("szint"), 2).toInt(), 7);

    // Nothing changed: nothing is sent (the trigger would have touched the row otherwise).
    conn().executeScript(QStringLiteral("alter table dolgozo disable trigger dolgozo_nagybetus;\n"
                                        "update dolgozo set nagybetus = 'KÉZZEL' where dolgozo_kod = 2;\n"
                                        "alter table dolgozo enable trigger dolgozo_nagybetus;"));
    first->edit();
    // The value is set, but to what it was already, so there is no change to send. An UPDATE would
    // fire the trigger and turn nagybetus from KÉZZEL into BODZA BÉLA.
    first->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Bodza Béla"));
    first->post();
    EXPECT_EQ(dbValue(QStringLiteral("nagybetus"), 2).toString(), QStringLiteral("KÉZZEL"));
}

TEST_F(QueryEditingTest, ColumnsOfJoinedTablesAreNeverWrittenBack)
{
    // The second "nev" comes from ceg: same name as a dolgozo column, other table.
    auto q = dolgozoQuery(QStringLiteral("select d.dolgozo_kod, d.nev, d.ceg_kod, c.nev, upper(d.nev) as megjegyzes\n"
                                         "from dolgozo d join ceg c on c.ceg_kod = d.ceg_kod\n"
                                         "order by d.dolgozo_kod"));
    ASSERT_EQ(q->fieldCount(), 5);
    // Fields are picked by position because two are called nev: 1 is the employee's and 3 the
    // company's. Field 4 is computed but bears the name of a real dolgozo column, so matching by
    // name alone would store it there.
    q->field(3).setValue(QStringLiteral("Átírt cég"));
    q->field(4).setValue(QStringLiteral("számított"));
    q->post();
    EXPECT_EQ(dbValue(QStringLiteral("nev"), 1).toString(), QStringLiteral("Alma Anna"));
    // megjegyzes was never filled for row 1, so an invalid value here means it is still NULL.
    EXPECT_FALSE(dbValue(QStringLiteral("megjegyzes"), 1).isValid());
    EXPECT_EQ(conn().scalar(QStringLiteral("select nev from ceg where ceg_kod = 1")).toString(),
              QStringLiteral("Első Kft."));

    // Shows that the refusal above concerns single columns: in the same query, the employee's own
    // name can still be written.
    q->field(1).setValue(QStringLiteral("Alma Andrea"));
    q->post();
    EXPECT_EQ(dbValue(QStringLiteral("nev"), 1).toString(), QStringLiteral("Alma Andrea"));
}

TEST_F(QueryEditingTest, CancelDropsAnInsertedRowAndRestoresAnEditedOne)
{
    auto q = dolgozoQuery();
    q->setRecNo(2);
    // insert() puts the new row in front of the current one, so it takes position 2 and Bodza Béla
    // moves to 3. Cancelling it brings Bodza back to 2.
    q->insert();
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(q->recordCount(), 4);
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Eltűnő"));
    q->cancel();
    EXPECT_EQ(q->state(), db::State::Browse);
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_EQ(q->fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Bodza Béla"));

    // Setting a value while browsing starts an edit by itself, with no call to edit().
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Más Név"));
    // valueAt() counts rows from 0, so 1 is the record with recNo 2. It shows the pending value
    // before it is posted.
    EXPECT_EQ(q->valueAt(1, q->fieldByName(QStringLiteral("nev")).index()).toString(), QStringLiteral("Más Név"));
    q->cancel();
    EXPECT_EQ(q->fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Bodza Béla"));
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo")).toInt(), 3);
    EXPECT_EQ(dbValue(QStringLiteral("nev"), 2).toString(), QStringLiteral("Bodza Béla"));
}

TEST_F(QueryEditingTest, LeavingAnUntouchedNewRowCancelsItAndAnEditedOnePosts)
{
    auto q = dolgozoQuery();
    q->append();
    // Moving away from a new row decides its fate. Nothing was entered here, so the row is dropped
    // without being sent; with its NOT NULL name still empty, posting it would have failed.
    q->first();
    EXPECT_EQ(q->recordCount(), 3);
    q->append();
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Eper Elek"));
    // This time a name was entered, so the same move posts the row.
    q->first();
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo where nev = 'Eper Elek'")).toInt(), 1);
}

TEST_F(QueryEditingTest, RemoveDeletesTheRowFromServerAndBuffer)
{
    auto q = dolgozoQuery();
    ASSERT_TRUE(q->locate(QStringLiteral("nev"), QStringLiteral("Bodza Béla"), db::LocateMode::Exact));
    // After a delete the cursor stands on the row that followed, here Cseh Csaba.
    q->remove();
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Cseh Csaba"));
    EXPECT_FALSE(dbValue(QStringLiteral("nev"), 2).isValid());
    q->last();
    // There is no following row when the last one is deleted, so the cursor falls back to the one
    // before it, Alma at position 1.
    q->remove();
    EXPECT_EQ(q->recNo(), 1);
    q->remove();
    EXPECT_TRUE(q->isEmpty());
    // On an empty query remove() throws instead of doing nothing.
    EXPECT_THROW(q->remove(), db::Error);
}

TEST_F(QueryEditingTest, RefreshFindsTheSameRowByKey)
{
    auto q = dolgozoQuery();
    ASSERT_TRUE(q->locate(QStringLiteral("nev"), QStringLiteral("Cseh Csaba"), db::LocateMode::Exact));
    EXPECT_EQ(q->recNo(), 3);
    q->fieldByName(QStringLiteral("nev")).setDisplayLabel(QStringLiteral("Név"));
    // Kept across the refresh, to compare the address and the label afterwards.
    db::Field* nev = &q->fieldByName(QStringLiteral("nev"));
    // Both new names sort before Alma, so after the refresh Cseh Csaba moves from position 3 to 5.
    // Staying at the old position would show another row.
    conn().exec(QStringLiteral("insert into dolgozo (nev) values ('Aaron'), ('Abigél')"));
    conn().exec(QStringLiteral("update dolgozo set megjegyzes = 'friss' where dolgozo_kod = 3"));
    q->refresh();
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(q->recNo(), 5);
    EXPECT_EQ(q->fieldByName(QStringLiteral("dolgozo_kod")).asInteger(), 3);
    EXPECT_EQ(q->fieldByName(QStringLiteral("megjegyzes")).asString(), QStringLiteral("friss"));
    // The field objects survive: labels and controls' pointers stay valid.
    EXPECT_EQ(&q->fieldByName(QStringLiteral("nev")), nev);
    EXPECT_EQ(nev->displayLabel(), QStringLiteral("Név"));

    // The row is gone: stay at the same position, clamped.
    conn().exec(QStringLiteral("delete from dolgozo where dolgozo_kod = 3"));
    q->refresh();
    EXPECT_EQ(q->recordCount(), 4);
    // Position 5 no longer exists among four rows, so the cursor ends on 4.
    EXPECT_EQ(q->recNo(), 4);
}

TEST_F(QueryEditingTest, ReadOnlyQueryRefusesChanges)
{
    auto q = dolgozoQuery();
    // Set after opening, and still in force for the calls that follow.
    q->readOnly = true;
    EXPECT_THROW(q->insert(), db::Error);
    EXPECT_THROW(q->edit(), db::Error);
    EXPECT_THROW(q->remove(), db::Error);
    // Assigning a value would start an edit, so it must be refused just as edit() is.
    EXPECT_THROW(q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("x")), db::Error);
    EXPECT_EQ(q->state(), db::State::Browse);
    EXPECT_EQ(q->recordCount(), 3);
}

TEST_F(QueryEditingTest, EventsRunInOrder)
{
    auto q = dolgozoQuery();
    QStringList log;
    // Makes a handler that logs its own name. The log is held by reference, so it must outlive the
    // calls to the handlers; the names are string literals and stay valid.
    auto record = [&](const char* name) { return [&log, name](db::DataSet&) { log << QString::fromLatin1(name); }; };
    q->beforeInsert = record("beforeInsert");
    q->afterInsert = record("afterInsert");
    q->beforeEdit = record("beforeEdit");
    q->afterEdit = record("afterEdit");
    q->beforePost = record("beforePost");
    q->afterPost = record("afterPost");
    q->beforeCancel = record("beforeCancel");
    q->afterCancel = record("afterCancel");
    q->beforeDelete = record("beforeDelete");
    q->afterDelete = record("afterDelete");
    q->beforeScroll = record("beforeScroll");
    q->afterScroll = record("afterScroll");
    q->beforeClose = record("beforeClose");
    q->afterClose = record("afterClose");
    q->beforeOpen = record("beforeOpen");
    q->afterOpen = record("afterOpen");
    // A signal and not a handler, but logged in the same list to fix its place: post() raises it
    // ahead of beforePost.
    QObject::connect(q.get(), &db::DataSet::updateRecordRequested, [&] { log << QStringLiteral("updateRecord"); });

    // One action and the exact list of events it must cause, with nothing missing and nothing
    // extra.
    struct Step {
        std::function<void()> action;
        QStringList expected;
    };
    // The steps build on each other, so their order matters: the appended row is the one the later
    // step fills and posts. That step logs no edit events, because a row being inserted is already
    // open for changes. Cancelling an insert logs a second afterScroll as the cursor returns to
    // the earlier row. The failed locate must leave the log empty, since the cursor does not move.
    const std::vector<Step> steps = {
        {[&] { q->next(); }, {"beforeScroll", "afterScroll"}},
        {[&] { q->fieldByName(QStringLiteral("szint")).setValue(5); }, {"beforeEdit", "afterEdit"}},
        {[&] { q->post(); }, {"updateRecord", "beforePost", "afterPost"}},
        {[&] { q->edit(); q->cancel(); }, {"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}},
        {[&] { q->append(); },
         {"beforeInsert", "beforeScroll", "afterInsert", "afterScroll"}},
        {[&] { q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Új")); q->post(); },
         {"updateRecord", "beforePost", "afterPost"}},
        {[&] { q->insert(); q->cancel(); },
         {"beforeInsert", "beforeScroll", "afterInsert", "afterScroll", "beforeCancel", "afterCancel", "afterScroll"}},
        {[&] { q->remove(); }, {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {[&] { q->close(); q->open(); }, {"beforeClose", "afterClose", "beforeOpen", "afterOpen", "afterScroll"}},
        {[&] { q->locate(QStringLiteral("nev"), QStringLiteral("nincs ilyen"), db::LocateMode::Exact); }, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared before each step, so the comparison covers only that step's events.
        log.clear();
        steps[i].action();
        EXPECT_EQ(log, steps[i].expected);
    }
}

TEST_F(QueryEditingTest, AbortOrErrorFromABeforeHandlerStopsTheOperation)
{
    auto q = dolgozoQuery();
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Megállított"));
    bool afterPostRan = false;
    q->afterPost = [&](db::DataSet&) { afterPostRan = true; };
    // An exception from a before handler passes through post() to the caller. Nothing is sent, the
    // row stays in Edit with the user's text, and afterPost does not run.
    q->beforePost = [](db::DataSet&) { throw db::Abort(); };
    EXPECT_THROW(q->post(), db::Abort);
    EXPECT_EQ(q->state(), db::State::Edit);
    EXPECT_FALSE(afterPostRan);
    EXPECT_EQ(q->fieldByName(QStringLiteral("nev")).asString(), QStringLiteral("Megállított"));
    EXPECT_EQ(dbValue(QStringLiteral("nev"), 1).toString(), QStringLiteral("Alma Anna"));
    // An ordinary error stops the post in the same way as Abort.
    q->beforePost = [](db::DataSet&) { throw db::Error(QStringLiteral("A név nem megfelelő.")); };
    EXPECT_THROW(q->post(), db::Error);
    EXPECT_EQ(q->state(), db::State::Edit);
    // The edit is still open after the two refused posts and has to be dropped before the delete
    // is tried.
    q->cancel();

    q->beforeDelete = [](db::DataSet&) { throw db::Abort(); };
    EXPECT_THROW(q->remove(), db::Abort);
    EXPECT_EQ(q->recordCount(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("select count(*) from dolgozo")).toInt(), 3);

    // The refusal comes before a row is added to the buffer, so there is nothing to undo and the
    // query is still browsing.
    q->beforeInsert = [](db::DataSet&) { throw db::Abort(); };
    EXPECT_THROW(q->append(), db::Abort);
    EXPECT_EQ(q->state(), db::State::Browse);
    EXPECT_EQ(q->recordCount(), 3);

    q->beforeScroll = [](db::DataSet&) { throw db::Abort(); };
    EXPECT_THROW(q->next(), db::Abort);
    // The cursor has not moved, because beforeScroll runs before the move.
    EXPECT_EQ(q->recNo(), 1);
}

TEST_F(QueryEditingTest, FailedPostKeepsTheRowInInsertWithTheUsersValues)
{
    auto q = dolgozoQuery();
    // The failing statement aborts this transaction on the server. The test wants the buffer to
    // keep the row even when the caller rolls back.
    conn().startTransaction();
    q->append();
    // The key was drawn from the sequence by append(). PostgreSQL does not take sequence numbers
    // back on rollback, so the row can keep this key and use it in the second post.
    const qlonglong key = q->fieldByName(QStringLiteral("dolgozo_kod")).asInteger();
    q->fieldByName(QStringLiteral("megjegyzes")).setValue(QStringLiteral("név nélkül"));
    q->fieldByName(QStringLiteral("ceg_kod")).setValue(2);
    try {
        q->post(); // nev is NOT NULL
        ADD_FAILURE() << "posted without a name";
    } catch (const db::Error& e) {
        // 23502 is not_null_violation.
        EXPECT_EQ(e.sqlState(), QStringLiteral("23502"));
    }
    conn().rollback();
    EXPECT_EQ(q->state(), db::State::Insert);
    EXPECT_EQ(q->fieldByName(QStringLiteral("dolgozo_kod")).asInteger(), key);
    EXPECT_EQ(q->fieldByName(QStringLiteral("megjegyzes")).asString(), QStringLiteral("név nélkül"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("ceg_kod")).asInteger(), 2);
    // The user fixes it and posts again on the same connection.
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Fenyő Flóra"));
    q->post();
    EXPECT_EQ(dbValue(QStringLiteral("nev"), key).toString(), QStringLiteral("Fenyő Flóra"));
}

TEST_F(QueryEditingTest, RequiredFieldIsCheckedBeforeSending)
{
    auto q = dolgozoQuery();
    db::Field& megj = q->fieldByName(QStringLiteral("megjegyzes"));
    megj.setRequired(true);
    megj.setDisplayLabel(QStringLiteral("Megjegyzés"));
    // No value is changed, yet post() must still check the required field, which is NULL in this
    // row.
    q->edit();
    try {
        q->post();
        ADD_FAILURE() << "required field left empty";
    } catch (const db::Error& e) {
        // The user knows the field by its label, so the message must use that and not just the
        // column name.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Megjegyzés"))) << e.what();
        // An empty SQLSTATE shows that the error was raised on the client and did not come from
        // the server.
        EXPECT_TRUE(e.sqlState().isEmpty());
    }
    EXPECT_EQ(q->state(), db::State::Edit);
    q->cancel();
}

TEST_F(QueryEditingTest, ForeignKeyRefusalNamesTheReferringTable)
{
    auto cegek = std::make_unique<db::Query>(&conn());
    cegek->setSql(QStringLiteral("select * from ceg order by ceg_kod"));
    cegek->updateTable = QStringLiteral("ceg");
    cegek->keyField = QStringLiteral("ceg_kod");
    cegek->open();
    try {
        cegek->remove(); // Első Kft. still has employees
        ADD_FAILURE() << "referenced row deleted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isForeignKeyViolation());
        EXPECT_EQ(e.sqlState(), QStringLiteral("23503"));
        // The refused delete was on ceg, but the table to report is the one whose rows still point
        // there.
        EXPECT_EQ(e.referringTable(), QStringLiteral("dolgozo"));
        // PostgreSQL's default name for an unnamed foreign key: table, column and _fkey.
        EXPECT_EQ(e.constraint(), QStringLiteral("dolgozo_ceg_kod_fkey"));
    }
    // The row leaves the buffer only when the server has accepted the delete, so all three
    // companies are still there and the cursor is on the first.
    EXPECT_EQ(cegek->recordCount(), 3);
    EXPECT_EQ(cegek->field(0).asInteger(), 1);
    EXPECT_EQ(cegek->state(), db::State::Browse);

    // An orphan insert: the diagnostics name the inserting table, which is the referring one too.
    auto q = dolgozoQuery();
    q->append();
    q->fieldByName(QStringLiteral("nev")).setValue(QStringLiteral("Árva"));
    // There is no company 99, so this row breaks the same foreign key from the other side.
    q->fieldByName(QStringLiteral("ceg_kod")).setValue(99);
    try {
        q->post();
        ADD_FAILURE() << "orphan accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23503"));
        EXPECT_EQ(e.referringTable(), QStringLiteral("dolgozo"));
    }
    q->cancel();
}

TEST_F(QueryEditingTest, UpdateOfARowDeletedMeanwhileIsAnError)
{
    auto q = dolgozoQuery();
    // Opens an edit on row 1 in the buffer, before the row is deleted behind the query's back.
    q->fieldByName(QStringLiteral("megjegyzes")).setValue(QStringLiteral("késő"));
    conn().exec(QStringLiteral("delete from dolgozo where dolgozo_kod = 1"));
    // For PostgreSQL an UPDATE that matches no row is no error, so the query has to notice it and
    // throw; otherwise the user's text would be lost without a word.
    EXPECT_THROW(q->post(), db::Error);
    EXPECT_EQ(q->state(), db::State::Edit);
    q->cancel();
}

TEST_F(QueryEditingTest, ExecSqlRunsStatementsAndReportsErrors)
{
    db::Query q(&conn());
    q.setSql(QStringLiteral("update dolgozo set szint = :szint where ceg_kod = :ceg"));
    q.setParam(QStringLiteral("szint"), 9);
    q.setParam(QStringLiteral("ceg"), 1);
    // execSql() returns the number of affected rows: Alma and Bodza work for company 1, Cseh does
    // not.
    EXPECT_EQ(q.execSql(), 2);
    q.setSql(QStringLiteral("update nincs_ilyen set a = 1"));
    EXPECT_THROW(q.execSql(), db::Error);
    // A query without a connection can be created and given SQL. Only open() refuses, and the
    // query stays inactive.
    db::Query noConnection;
    noConnection.setSql(QStringLiteral("select 1"));
    EXPECT_THROW(noConnection.open(), db::Error);
    EXPECT_FALSE(noConnection.isActive());
}

} // namespace
