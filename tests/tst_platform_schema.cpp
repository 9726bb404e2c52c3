/*
 * Tests the database schema through the Db wrapper and the TestDb fixture. It covers the
 * code-drawing procedures, the reference rules on deletes, deletes that cascade or set references
 * to null, money round trips, and the supplier balance view SALDOFORNECEDOR with its per-month
 * rows in SALDOFORNECEDOR_MES and the fold procedures. Each test builds its own TestDb, seeds it
 * with an SQL script, and may open more connections with connectAgain to act as further
 * workstations with transactions of their own. Balance checks turn both the view and a model
 * computed in C++ into sorted lines of one format, so a list comparison points at the month that
 * differs. The concurrency tests depend on the exact order of begin, write and commit across
 * connections that each step sets up.
 */
#include "platform/Db.h"
#include "platform/Errors.h"
#include "platform/Money.h"
#include "support/TestDb.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Draws the next code by selecting CODIGO from the named selectable procedure on the given
// connection, inside whatever transaction that connection has open. An invalid QVariant means no
// row came back, and that is turned into a TarvoError so a silent zero code cannot slip into an
// insert.
qint64 nextCode(Db &db, const QString &procedure)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT CODIGO FROM ") + procedure);
    if (!v.isValid())
        throw TarvoError(QStringLiteral("no code from ") + procedure);
    return v.toLongLong();
}

// Both table and where are pasted into the SQL text, so callers pass only fixed strings; "1 = 1"
// is used to count a whole table.
qint64 count(Db &db, const QString &table, const QString &where)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toLongLong();
}

// Takes an amount in cents and wraps it as a Money QVariant, so bound parameters carry the Money
// type rather than a plain number.
QVariant money(qint64 amount) { return QVariant::fromValue(Money::fromCents(amount)); }

// Money as read back, in a form that also shows a null or a value of the wrong type.
QString cents(const QVariant &v)
{
    // Returning the text "null" makes a missing sum differ visibly from "0" in a failing
    // comparison.
    if (v.isNull())
        return QStringLiteral("null");
    // A value that comes back as another type, such as a double or string, is reported together
    // with that type name, so it can never compare equal to the expected cents.
    if (v.metaType() != QMetaType::fromType<Money>())
        return QStringLiteral("%1 as %2").arg(v.toString(), QLatin1String(v.metaType().name()));
    return QString::number(v.value<Money>().cents());
}

// Turns any date into the first day of its month, e.g. 2026-05-20 becomes 2026-05-01; this is the
// DTSALDO value the tests store and compare against.
QDate monthOf(const QDate &d) { return QDate(d.year(), d.month(), 1); }

// One secretariat with one row of every master table, all with code 1.
const char *const kBase =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'SAÚDE');"
    "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'G1');"
    "INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, NOME, LOGIN, SENHA, MARTER, HABILITADO, CDSETOR)"
    " VALUES (1, 1, 'U1', 'U1', '1', 'N', 'S', 1);"
    "INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (1, 1, 'GA1');"
    "INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO, GASTOTOT, MARCAR)"
    " VALUES (1, 'A1', 1, 1, 1000000, 'N');"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'F1', 1);"
    "INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (1, 1, 'R1');"
    "INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES (1, 'B1', 1)";

} // namespace

// Qt Test class; each private slot is one test, and a slot with the _data suffix supplies the rows
// its namesake runs once per row.
class TstPlatformSchema : public QObject
{
    Q_OBJECT

private slots:
    void codesNeverRepeat_data();
    void codesNeverRepeat();
    void referencedDeleteRefused_data();
    void referencedDeleteRefused();
    void groupDeleteTakesItsMenuRows();
    void requisitionDeleteFreesItsItems();
    void supplierBalanceFollowsMovements();
    void moneyRoundTrip_data();
    void moneyRoundTrip();
    void concurrentSavesForOneSupplierMonth_data();
    void concurrentSavesForOneSupplierMonth();
    void foldsNeverLoseOrDouble();
    void supplierLeftWithoutMovementsCanGo();
    void foldsAlongsideConcurrentWriters();
};

void TstPlatformSchema::codesNeverRepeat_data()
{
    QTest::addColumn<QString>("procedure");
    // Each row names a selectable procedure that returns one new code per call.
    QTest::newRow("entries") << QStringLiteral("INCREMENTA_CD_LANCAMENTO");
    QTest::newRow("credits") << QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED");
    QTest::newRow("requisitions") << QStringLiteral("INCREMENTA_CD_AUTO");
}

// Draws 40 codes from one procedure over two connections, in open transactions, outside
// transactions and in rolled-back transactions, and fails on the first code seen twice.
void TstPlatformSchema::codesNeverRepeat()
{
    QFETCH(QString, procedure);
    TestDb t;
    // The second connection plays a second workstation, so codes are drawn from two sessions at
    // once.
    auto second = t.connectAgain();
    Db &a = t.db();
    Db &b = *second;

    QSet<qint64> seen;
    auto take = [&](Db &db) {
        const qint64 c = nextCode(db, procedure);
        QVERIFY2(!seen.contains(c), qPrintable(QStringLiteral("code %1 handed out twice").arg(c)));
        seen.insert(c);
    };

    // Both workstations hold open transactions while drawing in turn.
    a.begin();
    // Both transactions stay open through the whole loop, so neither session has committed its
    // draws while the other draws.
    b.begin();
    for (int i = 0; i < 30; ++i) {
        // With i % 3 == 1 going to b, the 30 draws split 20 to a and 10 to b, interleaved
        // unevenly.
        take(i % 3 == 1 ? b : a);
        // QVERIFY2 inside the lambda only returns from the lambda, so the loop has to check for
        // failure itself and stop.
        if (QTest::currentTestFailed())
            return;
    }
    a.commit();
    b.commit();
    // Outside any explicit transaction too.
    take(a);
    take(b);

    // A code drawn by a transaction that is then rolled back stays used.
    for (Db *db : {&a, &b}) {
        // Each rolled-back draw stays in seen; a later draw that repeats it would mean rollback
        // gave the code back.
        db->begin();
        take(*db);
        db->rollback();
    }
    for (int i = 0; i < 6; ++i) {
        take(i % 2 ? a : b);
        if (QTest::currentTestFailed())
            return;
    }
    // 30 in turns, 2 outside transactions, 2 rolled back and 6 afterwards give 40 distinct codes.
    QCOMPARE(seen.size(), 40);
}

void TstPlatformSchema::referencedDeleteRefused_data()
{
    // Each row holds a parent table with its key column and insert, plus a child table with its
    // key column and an insert that refers to parent code 9.
    QTest::addColumn<QString>("parentTable");
    QTest::addColumn<QString>("parentKey");
    QTest::addColumn<QString>("parentInsert");
    QTest::addColumn<QString>("childTable");
    QTest::addColumn<QString>("childKey");
    QTest::addColumn<QString>("childInsert");

    // Each parent gets code 9 and exactly one child referring to it, so the refusal can
    // only come from that reference.
    const QString setor9 = QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (9, 'S9')");
    // These parent inserts point at secretariat 1 from kBase, so only the child row refers to
    // parent 9.
    const QString ativ9 = QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (9, 'A9', 1)");
    const QString forn9 = QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (9, 'F9', 1)");
    const QString rec9 = QStringLiteral("INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (9, 1, 'R9')");
    const QString benef9 = QStringLiteral("INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES (9, 'B9', 1)");
    const QString user9 = QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, LOGIN, CDSETOR) VALUES (9, 1, 'U9', 1)");
    // Builds a LANCAMENTO row with code 9 whose given column holds 9; every other reference goes
    // to the code-1 rows of kBase.
    auto lanc = [](const QString &col, const QString &setor = QStringLiteral("1")) {
        return QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, %1) VALUES (9, %2, 9)")
            .arg(col, setor);
    };
    // Same pattern for AUTORIZACAO, with NUMAUTO fixed to '9'.
    auto autor = [](const QString &col) {
        return QStringLiteral("INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDSETOR, NUMAUTO, %1) VALUES (9, 1, '9', 9)")
            .arg(col);
    };

    // Wraps QTest::newRow so each reference pair takes one call; the char pointers become QStrings
    // to match the declared columns.
    auto row = [](const char *name, const char *pt, const char *pk, const QString &pi, const char *ct,
                  const char *ck, const QString &ci) {
        QTest::newRow(name) << QString::fromLatin1(pt) << QString::fromLatin1(pk) << pi
                            << QString::fromLatin1(ct) << QString::fromLatin1(ck) << ci;
    };
    row("SETOR by USUARIO", "SETOR", "CDSETOR", setor9, "USUARIO", "CDUSUARIO",
        QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, LOGIN, CDSETOR) VALUES (9, 'U9', 9)"));
    row("SETOR by FORNECEDOR", "SETOR", "CDSETOR", setor9, "FORNECEDOR", "CDFORNECEDOR",
        QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (9, 'F9', 9)"));
    row("SETOR by RECURSO", "SETOR", "CDSETOR", setor9, "RECURSO", "CDRECURSO",
        QStringLiteral("INSERT INTO RECURSO (CDRECURSO, CDSETOR, NOME) VALUES (9, 9, 'R9')"));
    row("SETOR by GRUPOATIV", "SETOR", "CDSETOR", setor9, "GRUPOATIV", "CDGRUPO",
        QStringLiteral("INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (9, 9, 'GA9')"));
    row("SETOR by ATIVIDADE", "SETOR", "CDSETOR", setor9, "ATIVIDADE", "CDATIVIDADE",
        QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR) VALUES (9, 'A9', 9)"));
    row("SETOR by BENEFICIARIO", "SETOR", "CDSETOR", setor9, "BENEFICIARIO", "CDBENEFICIARIO",
        QStringLiteral("INSERT INTO BENEFICIARIO (CDBENEFICIARIO, NOME, CDSETOR) VALUES (9, 'B9', 9)"));
    row("SETOR by LANCAMENTO", "SETOR", "CDSETOR", setor9, "LANCAMENTO", "CDLANCAMENTO",
        QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR) VALUES (9, 9)"));
    row("SETOR by AUTORIZACAO", "SETOR", "CDSETOR", setor9, "AUTORIZACAO", "CDAUTORIZACAO",
        QStringLiteral("INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDSETOR, NUMAUTO) VALUES (9, 9, '9')"));
    row("SETOR by LANCAMENTOCREDITO", "SETOR", "CDSETOR", setor9, "LANCAMENTOCREDITO", "CDLANCAMENTO",
        QStringLiteral("INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR) VALUES (9, 9, 1)"));
    // The group parent gets no DESCRICAO; only its code matters for the reference.
    row("GRUPO by USUARIO", "GRUPO", "CDGRUPO", QStringLiteral("INSERT INTO GRUPO (CDGRUPO) VALUES (9)"),
        "USUARIO", "CDUSUARIO",
        QStringLiteral("INSERT INTO USUARIO (CDUSUARIO, CDGRUPO, LOGIN, CDSETOR) VALUES (9, 9, 'U9', 1)"));
    // GRUPOATIV is keyed by CDGRUPO, so both the parent key and the cleanup delete use that
    // column.
    row("GRUPOATIV by ATIVIDADE", "GRUPOATIV", "CDGRUPO",
        QStringLiteral("INSERT INTO GRUPOATIV (CDGRUPO, CDSETOR, NOME) VALUES (9, 1, 'GA9')"), "ATIVIDADE",
        "CDATIVIDADE",
        QStringLiteral("INSERT INTO ATIVIDADE (CDATIVIDADE, NOME, CDSETOR, CDGRUPO) VALUES (9, 'A9', 1, 9)"));
    row("ATIVIDADE by LANCAMENTO", "ATIVIDADE", "CDATIVIDADE", ativ9, "LANCAMENTO", "CDLANCAMENTO", lanc("CDATIVIDADE"));
    row("FORNECEDOR by LANCAMENTO", "FORNECEDOR", "CDFORNECEDOR", forn9, "LANCAMENTO", "CDLANCAMENTO", lanc("CDFORNECEDOR"));
    row("RECURSO by LANCAMENTO", "RECURSO", "CDRECURSO", rec9, "LANCAMENTO", "CDLANCAMENTO", lanc("CDRECURSO"));
    row("BENEFICIARIO by LANCAMENTO", "BENEFICIARIO", "CDBENEFICIARIO", benef9, "LANCAMENTO", "CDLANCAMENTO",
        lanc("CDBENEFICIARIO"));
    row("USUARIO by LANCAMENTO", "USUARIO", "CDUSUARIO", user9, "LANCAMENTO", "CDLANCAMENTO", lanc("CDUSUARIO"));
    row("ATIVIDADE by AUTORIZACAO", "ATIVIDADE", "CDATIVIDADE", ativ9, "AUTORIZACAO", "CDAUTORIZACAO", autor("CDATIVIDADE"));
    row("FORNECEDOR by AUTORIZACAO", "FORNECEDOR", "CDFORNECEDOR", forn9, "AUTORIZACAO", "CDAUTORIZACAO",
        autor("CDFORNECEDOR"));
    row("RECURSO by AUTORIZACAO", "RECURSO", "CDRECURSO", rec9, "AUTORIZACAO", "CDAUTORIZACAO", autor("CDRECURSO"));
    row("BENEFICIARIO by AUTORIZACAO", "BENEFICIARIO", "CDBENEFICIARIO", benef9, "AUTORIZACAO", "CDAUTORIZACAO",
        autor("CDBENEFICIARIO"));
    row("FORNECEDOR by LANCAMENTOCREDITO", "FORNECEDOR", "CDFORNECEDOR", forn9, "LANCAMENTOCREDITO", "CDLANCAMENTO",
        QStringLiteral("INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR) VALUES (9, 1, 9)"));
    row("USUARIO by LANCAMENTOCREDITO", "USUARIO", "CDUSUARIO", user9, "LANCAMENTOCREDITO", "CDLANCAMENTO",
        QStringLiteral("INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, CDUSUARIO) VALUES (9, 1, 1, 9)"));
}

// Checks that deleting a referenced parent is refused with SQLCODE -530 and leaves the parent in
// place, then that the same delete succeeds once the one child is gone.
void TstPlatformSchema::referencedDeleteRefused()
{
    QFETCH(QString, parentTable);
    QFETCH(QString, parentKey);
    QFETCH(QString, parentInsert);
    QFETCH(QString, childTable);
    QFETCH(QString, childKey);
    QFETCH(QString, childInsert);

    TestDb t;
    Db &db = t.db();
    // kBase goes first, because the inserted rows point at its code-1 rows; the three parts are
    // joined with ';' into one script.
    t.execScript(QString::fromUtf8(kBase) + ';' + parentInsert + ';' + childInsert);
    const QString parentWhere = parentKey + QStringLiteral(" = 9");
    const QString deleteParent = QStringLiteral("DELETE FROM %1 WHERE %2").arg(parentTable, parentWhere);

    int sqlCode = 0;
    // The DbTransaction is left without commit when exec throws, so the failed delete has no
    // committed effect.
    try {
        DbTransaction tx(db);
        db.exec(deleteParent);
        tx.commit();
    } catch (const DbError &e) {
        sqlCode = e.sqlCode();
    }
    // A zero here means the delete went through; any other code means it failed for another reason
    // than the one this row sets up.
    QCOMPARE(sqlCode, -530);
    QCOMPARE(count(db, parentTable, parentWhere), 1);

    // Without the reference the same delete goes through.
    t.execScript(QStringLiteral("DELETE FROM %1 WHERE %2 = 9").arg(childTable, childKey));
    t.execScript(deleteParent);
    QCOMPARE(count(db, parentTable, parentWhere), 0);
}

// Deleting group 2 must also remove its CONFIGACESSO rows while keeping group 1's, and it must not
// be refused because of them.
void TstPlatformSchema::groupDeleteTakesItsMenuRows()
{
    TestDb t;
    Db &db = t.db();
    t.execScript(QStringLiteral(
        "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (1, 'G1');"
        "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'G2');"
        "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (1, 'Cadastros_Base', 'S');"
        "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (1, 'Movimentos', 'N');"
        "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (2, 'Cadastros_Base', 'N');"
        "INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) VALUES (2, 'Movimentos', 'S')"));

    try {
        t.execScript(QStringLiteral("DELETE FROM GRUPO WHERE CDGRUPO = 2"));
    } catch (const DbError &e) {
        QFAIL(qPrintable(QStringLiteral("group delete refused: ") + e.message()));
    }
    QCOMPARE(count(db, QStringLiteral("CONFIGACESSO"), QStringLiteral("CDGRUPO = 2")), 0);
    // Group 1 keeps both of its rows, so the delete removed only rows of CDGRUPO 2.
    QCOMPARE(count(db, QStringLiteral("CONFIGACESSO"), QStringLiteral("CDGRUPO = 1")), 2);

    // A new group taking the freed code starts without rows of the old one.
    t.execScript(QStringLiteral("INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'NOVO')"));
    QCOMPARE(count(db, QStringLiteral("CONFIGACESSO"), QStringLiteral("CDGRUPO = 2")), 0);
    // Group 1's 'Movimentos' row still reads 'N', so neither the delete nor the reinsert changed
    // another group's settings.
    QCOMPARE(db.scalar(QStringLiteral("SELECT VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = 1 AND MENU = 'Movimentos'"))
                 .toString(),
             QStringLiteral("N"));
}

// Deleting a requisition must be allowed while movements point at it; those movements stay and
// lose their CDAUTORIZACAO.
void TstPlatformSchema::requisitionDeleteFreesItsItems()
{
    TestDb t;
    Db &db = t.db();
    t.execScript(QString::fromUtf8(kBase) + QStringLiteral(
        ";INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDSETOR, NUMAUTO, CDFORNECEDOR) VALUES (1, 1, '001/2026', 1)"
        ";INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDSETOR, NUMAUTO, CDFORNECEDOR) VALUES (2, 1, '002/2026', 1)"
        ";INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDAUTORIZACAO, VALOR) VALUES (1, 1, 1, 10)"
        ";INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDAUTORIZACAO, VALOR) VALUES (2, 1, 1, 20)"
        ";INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDAUTORIZACAO, VALOR) VALUES (3, 1, 2, 30)"));

    try {
        t.execScript(QStringLiteral("DELETE FROM AUTORIZACAO WHERE CDAUTORIZACAO = 1"));
    } catch (const DbError &e) {
        QFAIL(qPrintable(QStringLiteral("requisition delete refused: ") + e.message()));
    }
    // Movements 1 and 2 belonged to requisition 1 and now have a null reference but still exist.
    QCOMPARE(count(db, QStringLiteral("LANCAMENTO"), QStringLiteral("CDLANCAMENTO IN (1, 2) AND CDAUTORIZACAO IS NULL")), 2);
    // Movement 3 points at requisition 2 and is left unchanged.
    QCOMPARE(count(db, QStringLiteral("LANCAMENTO"), QStringLiteral("CDLANCAMENTO = 3 AND CDAUTORIZACAO = 2")), 1);
    QCOMPARE(count(db, QStringLiteral("AUTORIZACAO"), QStringLiteral("1 = 1")), 1);
}

namespace {

// In-memory copy of one movement row used as the test's own model: setor is CDSETOR, forn a
// nullable CDFORNECEDOR, data DATA, and valor a nullable VALOR in cents.
struct Movement
{
    int setor = 0;
    std::optional<int> forn;
    QDate data;
    std::optional<qint64> valor;
};

using Movements = QMap<qint64, Movement>;

// The balance rows worked out from the movements, in the form read from the view.
QStringList expectedBalances(const Movements &entries, const Movements &credits)
{
    // Sums per month for one (secretariat, supplier, month) key, in cents.
    struct Month
    {
        qint64 debit = 0, credit = 0;
    };
    QMap<std::tuple<int, int, QDate>, Month> months;
    // Entries without a supplier are skipped, since no supplier line can hold them; a null value
    // still creates the month with 0 added.
    for (const Movement &m : entries)
        if (m.forn)
            months[{m.setor, *m.forn, monthOf(m.data)}].debit += m.valor.value_or(0);
    // Credits are dereferenced without a check because every credit the tests build has a
    // supplier.
    for (const Movement &m : credits)
        months[{m.setor, *m.forn, monthOf(m.data)}].credit += m.valor.value_or(0);

    QStringList out;
    // The running balance of a month is the sum of debit minus credit over all months of the same
    // secretariat and supplier up to and including it. E.g. May with debit 40129 and credit 2550
    // gives 37579, and June with 777 and 45 then gives 37579 + 732 = 38311.
    for (auto it = months.constBegin(); it != months.constEnd(); ++it) {
        const auto [setor, forn, month] = it.key();
        qint64 balance = 0;
        for (auto jt = months.constBegin(); jt != months.constEnd(); ++jt) {
            const auto [s2, f2, m2] = jt.key();
            if (s2 == setor && f2 == forn && m2 <= month)
                balance += jt.value().debit - jt.value().credit;
        }
        // The format has to match actualBalances exactly, since the two lists are compared string
        // by string.
        out << QStringLiteral("%1 S%2 F%3 deb %4 cred %5 saldo %6")
                   .arg(month.toString(Qt::ISODate))
                   .arg(setor)
                   .arg(forn)
                   .arg(it.value().debit)
                   .arg(it.value().credit)
                   .arg(balance);
    }
    // Sorting brings both lists into one order that does not depend on map or query order.
    out.sort();
    return out;
}

// Renders each SALDOFORNECEDOR row in the same line format as expectedBalances. The money columns
// go through cents so that a null or a value of the wrong type shows in the line.
QStringList actualBalances(Db &db)
{
    QStringList out;
    for (const QVariantMap &r : db.rows(QStringLiteral(
             "SELECT DTSALDO, CDSETOR, CDFORNECEDOR, TOTDEBITO, TOTCREDITO, SALDOATUAL FROM SALDOFORNECEDOR"))) {
        out << QStringLiteral("%1 S%2 F%3 deb %4 cred %5 saldo %6")
                   .arg(r.value(QStringLiteral("DTSALDO")).toDate().toString(Qt::ISODate))
                   .arg(r.value(QStringLiteral("CDSETOR")).toLongLong())
                   .arg(r.value(QStringLiteral("CDFORNECEDOR")).toLongLong())
                   .arg(cents(r.value(QStringLiteral("TOTDEBITO"))))
                   .arg(cents(r.value(QStringLiteral("TOTCREDITO"))))
                   .arg(cents(r.value(QStringLiteral("SALDOATUAL"))));
    }
    out.sort();
    return out;
}

// std::nullopt becomes a null QVariant, so the parameter binds SQL NULL rather than zero.
QVariant optionalValue(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant optionalMoney(const std::optional<qint64> &v) { return v ? money(*v) : QVariant(); }

// The balance lines worked out from the movements as stored.
QStringList balancesFromMovements(Db &db)
{
    // Reads every row of one movement table into a Movements map keyed by CDLANCAMENTO, keeping
    // NULL supplier and value as empty optionals.
    auto read = [&db](const char *table) {
        Movements out;
        for (const QVariantMap &r : db.rows(QStringLiteral("SELECT CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, VALOR FROM ")
                                            + QLatin1String(table))) {
            Movement m;
            m.setor = int(r.value(QStringLiteral("CDSETOR")).toLongLong());
            const QVariant f = r.value(QStringLiteral("CDFORNECEDOR"));
            if (f.isValid() && !f.isNull())
                m.forn = int(f.toLongLong());
            m.data = r.value(QStringLiteral("DATA")).toDate();
            const QVariant v = r.value(QStringLiteral("VALOR"));
            if (v.isValid() && !v.isNull())
                m.valor = v.value<Money>().cents();
            out.insert(r.value(QStringLiteral("CDLANCAMENTO")).toLongLong(), m);
        }
        return out;
    };
    // Uses the same arithmetic as the in-memory model, but applies it to what the database
    // actually holds; tests whose writers keep no model compare the view against this.
    return expectedBalances(read("LANCAMENTO"), read("LANCAMENTOCREDITO"));
}

// Counts the stored month rows behind the view for one secretariat, supplier and month; this shows
// how far a month has been folded.
qint64 rowsOfMonth(Db &db, int setor, int forn, const QDate &month)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SALDOFORNECEDOR_MES "
                                    "WHERE CDSETOR = :S AND CDFORNECEDOR = :F AND DTSALDO = :M"),
                     {{QStringLiteral("S"), setor}, {QStringLiteral("F"), forn}, {QStringLiteral("M"), month}})
        .toLongLong();
}

// One movement in a transaction of its own, as a screen saves it.
void saveMovement(Db &db, const char *table, int setor, int forn, const QDate &data, qint64 cents)
{
    // The table name picks the code procedure, so a credit gets its code from the credit sequence.
    const bool credit = QLatin1String(table) == QLatin1String("LANCAMENTOCREDITO");
    DbTransaction tx(db);
    // The code draw and the insert share one transaction, which commits before return, so the
    // saved row is visible to other connections' later snapshots.
    const qint64 cd = nextCode(db, credit ? QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED")
                                          : QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
    db.exec(QStringLiteral("INSERT INTO %1 (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, CDUSUARIO, DATA, DTSALDO, VALOR) "
                           "VALUES (:CD, :S, :F, 1, :D, :M, :V)").arg(QLatin1String(table)),
            {{QStringLiteral("CD"), cd},
             {QStringLiteral("S"), setor},
             {QStringLiteral("F"), forn},
             {QStringLiteral("D"), data},
             {QStringLiteral("M"), monthOf(data)},
             {QStringLiteral("V"), money(cents)}});
    tx.commit();
}

// Minimal seed for the balance tests: secretariat 1, user 1 and suppliers 11 and 12, both in
// secretariat 1.
const char *const kTwoSuppliers =
    "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'S1');"
    "INSERT INTO USUARIO (CDUSUARIO, LOGIN, CDSETOR) VALUES (1, 'U1', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (11, 'F11', 1);"
    "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (12, 'F12', 1)";

} // namespace

// Runs 400 random inserts, edits and deletes of entries and credits against an in-memory model, in
// batches that are sometimes rolled back, and compares the balance view with the model at random
// points and at the end.
void TstPlatformSchema::supplierBalanceFollowsMovements()
{
    TestDb t;
    Db &db = t.db();
    t.execScript(QStringLiteral(
        "INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'S1');"
        "INSERT INTO SETOR (CDSETOR, NOME) VALUES (2, 'S2');"
        "INSERT INTO USUARIO (CDUSUARIO, LOGIN, CDSETOR) VALUES (1, 'U1', 1);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (11, 'F11', 1);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (12, 'F12', 1);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (13, 'F13', 1);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (21, 'F21', 2);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (22, 'F22', 2);"
        "INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (23, 'F23', 2)"));

    // A fixed seed makes every run follow the same sequence of operations, so a failure can be
    // reproduced.
    QRandomGenerator rng(20261211);
    // Secretariat 1 gets suppliers 11 to 13 and secretariat 2 gets 21 to 23, matching the seed
    // rows.
    auto supplierOf = [&](int setor) { return setor * 10 + 1 + int(rng.bounded(3)); };
    // Adding 0 to 180 days to 2025-11-01 gives dates from 2025-11-01 to 2026-04-30, six months.
    auto randomDate = [&]() { return QDate(2025, 11, 1).addDays(int(rng.bounded(181))); };
    // Out of 100: 4 give null, 4 give zero, 6 give a negative amount below 500.00, 6 give a large
    // amount times 500, and the other 80 give up to 2000000000 cents.
    auto randomValue = [&]() -> std::optional<qint64> {
        const quint32 r = rng.bounded(100);
        if (r < 4)
            return std::nullopt;
        if (r < 8)
            return 0;
        if (r < 14)
            return -qint64(rng.bounded(1, 50000));
        return qint64(rng.bounded(1, 2000000000)) * (r < 20 ? 500 : 1);
    };
    // Picks a random existing code; the size checks on the branches keep the chosen set from being
    // empty here.
    auto pickKey = [&](const Movements &m) { return m.keys().at(int(rng.bounded(qsizetype(m.size())))); };

    const QString insertEntry = QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, CDUSUARIO, DATA, DTSALDO, VALOR) "
        "VALUES (:CD, :SETOR, :FORN, 1, :DATA, :DTSALDO, :VALOR)");
    const QString insertCredit = QStringLiteral(
        "INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, CDUSUARIO, DATA, DTSALDO, VALOR) "
        "VALUES (:CD, :SETOR, :FORN, 1, :DATA, :DTSALDO, :VALOR)");
    // Rewrites every column from the model rather than only the one that changed, so the row
    // always equals its model copy, DTSALDO included.
    auto write = [&](const QString &table, qint64 cd, const Movement &m) {
        db.exec(QStringLiteral("UPDATE %1 SET CDSETOR = :SETOR, CDFORNECEDOR = :FORN, DATA = :DATA, "
                               "DTSALDO = :DTSALDO, VALOR = :VALOR WHERE CDLANCAMENTO = :CD")
                    .arg(table),
                {{QStringLiteral("CD"), cd},
                 {QStringLiteral("SETOR"), m.setor},
                 {QStringLiteral("FORN"), optionalValue(m.forn)},
                 {QStringLiteral("DATA"), m.data},
                 {QStringLiteral("DTSALDO"), monthOf(m.data)},
                 {QStringLiteral("VALOR"), optionalMoney(m.valor)}});
    };
    // Parameters for the inserts; DTSALDO is always derived from DATA, as in write.
    auto params = [](qint64 cd, const Movement &m) {
        return SqlParams{{QStringLiteral("CD"), cd},
                         {QStringLiteral("SETOR"), m.setor},
                         {QStringLiteral("FORN"), optionalValue(m.forn)},
                         {QStringLiteral("DATA"), m.data},
                         {QStringLiteral("DTSALDO"), monthOf(m.data)},
                         {QStringLiteral("VALOR"), optionalMoney(m.valor)}};
    };

    // The model: movement codes mapped to their current content, one map per table.
    Movements entries, credits;
    int operations = 0;
    int checks = 0;
    while (operations < 400) {
        // Work goes in transactions of a few operations; some are rolled back.
        const Movements entriesBefore = entries, creditsBefore = credits;
        // Copies of the model are taken before the batch so a rollback can restore them together
        // with the database.
        db.begin();
        // One to seven operations per transaction.
        const int batch = int(rng.bounded(1, 8));
        for (int i = 0; i < batch; ++i, ++operations) {
            const quint32 op = rng.bounded(100);
            // Inserting is forced while a set has fewer than three rows, so the edit and delete
            // branches always find a row to pick.
            if (op < 30 || entries.size() < 3) {
                Movement m;
                m.setor = 1 + int(rng.bounded(2));
                if (rng.bounded(10) != 0)
                    m.forn = supplierOf(m.setor);
                m.data = randomDate();
                m.valor = randomValue();
                const qint64 cd = nextCode(db, QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
                db.exec(insertEntry, params(cd, m));
                entries.insert(cd, m);
            } else if (op < 45 || credits.size() < 3) {
                Movement m;
                m.setor = 1 + int(rng.bounded(2));
                m.forn = supplierOf(m.setor);
                m.data = randomDate();
                m.valor = randomValue();
                const qint64 cd = nextCode(db, QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED"));
                db.exec(insertCredit, params(cd, m));
                credits.insert(cd, m);
            } else if (op < 80) {
                // Of the 35 edit cases, 23 go to entries and 12 to credits.
                const bool credit = op >= 68;
                Movements &set = credit ? credits : entries;
                const qint64 cd = pickKey(set);
                Movement &m = set[cd];
                switch (rng.bounded(5)) {
                case 0: // to another month, as the screens rewrite DTSALDO from DATA
                    m.data = randomDate();
                    break;
                case 1: // to another supplier of the same secretariat
                    // Only entries may lose their supplier; credits always keep one, which
                    // expectedBalances relies on.
                    m.forn = (!credit && rng.bounded(4) == 0) ? std::optional<int>() : supplierOf(m.setor);
                    break;
                case 2: // to the other secretariat with one of its suppliers
                    // 3 - setor swaps between secretariats 1 and 2.
                    m.setor = 3 - m.setor;
                    m.forn = supplierOf(m.setor);
                    break;
                case 3: // to the other secretariat keeping the supplier code
                    m.setor = 3 - m.setor;
                    if (!m.forn)
                        m.forn = supplierOf(m.setor);
                    break;
                default:
                    m.valor = randomValue();
                    break;
                }
                write(credit ? QStringLiteral("LANCAMENTOCREDITO") : QStringLiteral("LANCAMENTO"), cd, m);
            } else {
                // Of the 20 delete cases, 12 go to entries and 8 to credits.
                const bool credit = op >= 92;
                Movements &set = credit ? credits : entries;
                const qint64 cd = pickKey(set);
                // Exactly one row must be deleted, which confirms the model and the table still
                // agree on this code.
                QCOMPARE(db.exec(QStringLiteral("DELETE FROM %1 WHERE CDLANCAMENTO = :CD")
                                     .arg(credit ? QStringLiteral("LANCAMENTOCREDITO") : QStringLiteral("LANCAMENTO")),
                                 {{QStringLiteral("CD"), cd}}),
                         1);
                set.remove(cd);
            }
        }
        // About one batch in six is rolled back, which checks that the balance rows undo along
        // with the movements.
        if (rng.bounded(6) == 0) {
            db.rollback();
            entries = entriesBefore;
            credits = creditsBefore;
        } else {
            db.commit();
        }
        // A check after about one batch in five, and always after the last one.
        if (rng.bounded(5) == 0 || operations >= 400) {
            ++checks;
            const QStringList expected = expectedBalances(entries, credits);
            // An empty expectation would make an empty view pass unnoticed.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(actualBalances(db), expected);
        }
    }
    // Requires enough checks along the way so that errors in the middle of the run are caught, not
    // only at the end.
    QVERIFY(checks > 5);

    // Behind the view: the triggers fold a month once several transactions have left rows
    // in it, so no month keeps more than a handful however busy it was.
    const qint64 mostRows = db.scalar(QStringLiteral(
        "SELECT MAX(N) FROM (SELECT COUNT(*) AS N FROM SALDOFORNECEDOR_MES "
        "GROUP BY CDSETOR, CDFORNECEDOR, DTSALDO)")).toLongLong();
    // The limit allows a few rows per month but fails if a busy month were left unfolded.
    QVERIFY2(mostRows <= 8, qPrintable(QStringLiteral("%1 rows in one month").arg(mostRows)));

    // Folding every month, and building the rows again from the movements, change no line;
    // after the fold each month is one row and a month left without movements none.
    const QStringList expected = expectedBalances(entries, credits);
    {
        // The full fold is selected inside a transaction and committed, so the compacted rows are
        // what later reads see.
        DbTransaction tx(db);
        db.scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR"));
        tx.commit();
    }
    QCOMPARE(actualBalances(db), expected);
    // After a full fold every line of the view corresponds to exactly one stored month row.
    QCOMPARE(count(db, QStringLiteral("SALDOFORNECEDOR_MES"), QStringLiteral("1 = 1")), qint64(expected.size()));
    {
        DbTransaction tx(db);
        // Rebuilding the stored rows from the movements must again give the same lines.
        db.exec(QStringLiteral("EXECUTE PROCEDURE RECALCULA_SALDOFORNECEDOR"));
        tx.commit();
    }
    QCOMPARE(actualBalances(db), expected);
}

void TstPlatformSchema::moneyRoundTrip_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::newRow("one cent") << qint64(1);
    // 999999999999999 cents is 9999999999999.99, the largest amount this column type holds, so a
    // round trip through a double would lose digits.
    QTest::newRow("largest NUMERIC(15,2)") << qint64(999999999999999);
    QTest::newRow("negative 0.29") << qint64(-29);
}

// Stores one amount in two money columns of a movement and reads it back exactly, then reads it
// through the balance view's sums.
void TstPlatformSchema::moneyRoundTrip()
{
    QFETCH(qint64, amount);
    TestDb t;
    Db &db = t.db();
    t.execScript(QString::fromUtf8(kBase));
    {
        DbTransaction tx(db);
        db.exec(QStringLiteral("INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR, VALUNIT) "
                               "VALUES (1, 1, 1, :DATA, :DTSALDO, :VALOR, :VALUNIT)"),
                {{QStringLiteral("DATA"), QDate(2026, 3, 17)},
                 {QStringLiteral("DTSALDO"), QDate(2026, 3, 1)},
                 {QStringLiteral("VALOR"), money(amount)},
                 {QStringLiteral("VALUNIT"), money(amount)}});
        tx.commit();
    }
    const QVector<QVariantMap> rows =
        db.rows(QStringLiteral("SELECT VALOR, VALUNIT FROM LANCAMENTO WHERE CDLANCAMENTO = 1"));
    QCOMPARE(rows.size(), 1);
    for (const QString &col : {QStringLiteral("VALOR"), QStringLiteral("VALUNIT")}) {
        const QVariant v = rows.first().value(col);
        // Comparing as text through cents catches both a changed amount and a value that did not
        // come back as Money.
        QCOMPARE(cents(v), QString::number(amount));
    }
    // The balance view passes the amount through its sums unchanged.
    const QVector<QVariantMap> saldo =
        db.rows(QStringLiteral("SELECT TOTDEBITO, SALDOATUAL FROM SALDOFORNECEDOR WHERE CDFORNECEDOR = 1"));
    QCOMPARE(saldo.size(), 1);
    QCOMPARE(cents(saldo.first().value(QStringLiteral("TOTDEBITO"))), QString::number(amount));
    QCOMPARE(cents(saldo.first().value(QStringLiteral("SALDOATUAL"))), QString::number(amount));
}

void TstPlatformSchema::concurrentSavesForOneSupplierMonth_data()
{
    QTest::addColumn<QString>("firstTable");
    QTest::addColumn<QString>("secondTable");
    QTest::addColumn<bool>("update");
    QTest::newRow("entry and entry") << QStringLiteral("LANCAMENTO") << QStringLiteral("LANCAMENTO") << false;
    QTest::newRow("credit and credit") << QStringLiteral("LANCAMENTOCREDITO") << QStringLiteral("LANCAMENTOCREDITO") << false;
    QTest::newRow("entry and credit") << QStringLiteral("LANCAMENTO") << QStringLiteral("LANCAMENTOCREDITO") << false;
    QTest::newRow("two entries edited") << QStringLiteral("LANCAMENTO") << QStringLiteral("LANCAMENTO") << true;
}

// Two connections each write a movement of the same supplier and month in open transactions and
// commit in turn; neither save may be refused, and both must be in the balance.
void TstPlatformSchema::concurrentSavesForOneSupplierMonth()
{
    QFETCH(QString, firstTable);
    QFETCH(QString, secondTable);
    QFETCH(bool, update);

    TestDb t;
    // Seeds two entries of 1.00 and 2.00 in May 2026 for supplier 1; the insert rows add to them
    // and the update row rewrites them.
    t.execScript(QString::fromUtf8(kBase) + QStringLiteral(
        ";INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR)"
        " VALUES (101, 1, 1, '2026-05-02', '2026-05-01', 1.00)"
        ";INSERT INTO LANCAMENTO (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, DATA, DTSALDO, VALOR)"
        " VALUES (102, 1, 1, '2026-05-03', '2026-05-01', 2.00)"));
    auto second = t.connectAgain();
    Db &a = t.db();
    Db &b = *second;

    // Either inserts a new movement with the given code or rewrites DATA, DTSALDO and VALOR of an
    // existing one; both go to secretariat 1, supplier 1, May 2026.
    auto save = [&](Db &db, const QString &table, qint64 cd, qint64 amount) {
        const SqlParams p{{QStringLiteral("CD"), cd},
                          {QStringLiteral("DATA"), QDate(2026, 5, 20)},
                          {QStringLiteral("DTSALDO"), QDate(2026, 5, 1)},
                          {QStringLiteral("VALOR"), money(amount)}};
        if (update)
            db.exec(QStringLiteral("UPDATE %1 SET DATA = :DATA, DTSALDO = :DTSALDO, VALOR = :VALOR "
                                   "WHERE CDLANCAMENTO = :CD").arg(table), p);
        else
            db.exec(QStringLiteral("INSERT INTO %1 (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, CDUSUARIO, DATA, DTSALDO, VALOR) "
                                   "VALUES (:CD, 1, 1, 1, :DATA, :DTSALDO, :VALOR)").arg(table), p);
    };
    // Inserts use new codes 1 and 2, while updates touch the seeded 101 and 102.
    const qint64 cdA = update ? 101 : 1;
    const qint64 cdB = update ? 102 : 2;

    // Both writes happen before either commit, so each transaction touches the same supplier month
    // while the other is uncommitted.
    try {
        a.begin();
        b.begin();
        save(a, firstTable, cdA, 12345);
        save(b, secondTable, cdB, 67890);
        a.commit();
        b.commit();
    } catch (const DbError &e) {
        QFAIL(qPrintable(QStringLiteral("concurrent save refused (SQLCODE %1): %2").arg(e.sqlCode()).arg(e.message())));
    }

    // Inserts start from the seeded 300 cents; updates start from 0 because both seeded rows are
    // overwritten. E.g. "entry and credit" gives debit 12645, credit 67890 and balance -55245.
    qint64 debit = update ? 0 : 300, credit = 0;
    (firstTable == QLatin1String("LANCAMENTO") ? debit : credit) += 12345;
    (secondTable == QLatin1String("LANCAMENTO") ? debit : credit) += 67890;
    // Both connections must read the same single line after the commits.
    for (Db *db : {&a, &b}) {
        const QVector<QVariantMap> rows = db->rows(QStringLiteral(
            "SELECT TOTDEBITO, TOTCREDITO, SALDOATUAL FROM SALDOFORNECEDOR "
            "WHERE CDSETOR = 1 AND CDFORNECEDOR = 1 AND DTSALDO = '2026-05-01'"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(cents(rows.first().value(QStringLiteral("TOTDEBITO"))), QString::number(debit));
        QCOMPARE(cents(rows.first().value(QStringLiteral("TOTCREDITO"))), QString::number(credit));
        QCOMPARE(cents(rows.first().value(QStringLiteral("SALDOATUAL"))), QString::number(debit - credit));
    }
}

// A month folded by one workstation while another folds it or saves into it: every row is
// added exactly once, whoever gets there first.
void TstPlatformSchema::foldsNeverLoseOrDouble()
{
    // The May fold SQL and the saves below depend on this order of transactions across three
    // connections, as the comments mark.
    TestDb t;
    t.execScript(QString::fromLatin1(kTwoSuppliers));
    Db &a = t.db();
    auto second = t.connectAgain();
    auto third = t.connectAgain();
    Db &b = *second;
    Db &c = *third;
    const QDate may(2026, 5, 1);
    // Five saves leave five rows in May; one in June.
    for (int i = 0; i < 4; ++i)
        saveMovement(a, "LANCAMENTO", 1, 11, may.addDays(i), 10000 + i);
    // May ends up with four entries of 100.00 to 100.03 and one credit of 25.50, each in its own
    // saved row.
    saveMovement(a, "LANCAMENTOCREDITO", 1, 11, may.addDays(9), 2550);
    saveMovement(a, "LANCAMENTO", 1, 11, QDate(2026, 6, 3), 777);
    // Five separate transactions leave five unfolded rows in May.
    QCOMPARE(rowsOfMonth(a, 1, 11, may), qint64(5));
    // Folds only secretariat 1, supplier 11, May 2026.
    const QString foldMay = QStringLiteral("EXECUTE PROCEDURE COMPACTA_SALDOFORNECEDOR_MES(1, 11, '2026-05-01')");

    // A holds its fold of May open; B's snapshot starts before A commits.
    a.begin();
    a.exec(foldMay);
    // B's transaction starts while A's fold is uncommitted, so B still sees the five unfolded
    // rows.
    b.begin();
    // Meanwhile C saves into May and into June without waiting on A, then starts a
    // snapshot of its own, still before A commits.
    saveMovement(c, "LANCAMENTO", 1, 11, may.addDays(20), 123);
    saveMovement(c, "LANCAMENTOCREDITO", 1, 11, QDate(2026, 6, 30), 45);
    // C's snapshot sees its own two saves and A's five May rows, but not A's fold.
    c.begin();
    // From here on A's fold is committed.
    a.commit();
    // A's fold only took the rows its snapshot held, so C's May row stays separate beside the
    // folded row.
    QCOMPARE(rowsOfMonth(a, 1, 11, may), qint64(2)); // A's fold and C's row

    // B folds the same rows A already took: refused as a whole, nothing written twice.
    int sqlCode = 0;
    // B folds rows that A already folded away.
    try {
        b.exec(foldMay);
    } catch (const DbError &e) {
        sqlCode = e.sqlCode();
    }
    b.rollback();
    // B's fold fails as a whole with SQLCODE -913, and the balance equals the movements, so
    // nothing was counted twice.
    QCOMPARE(sqlCode, -913);
    QCOMPARE(actualBalances(a), balancesFromMovements(a));

    // C's snapshot still shows the rows A folded, but the full fold works each month in
    // a transaction of its own, on what is there by then.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM SALDOFORNECEDOR_MES")).toLongLong(), qint64(8));
    // The full fold returns how many months it folded; C's old snapshot does not stop it from
    // folding what is there by then.
    const int folded = int(c.scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR")).toLongLong());
    c.commit();
    // May and June are the two months with more than one row.
    QCOMPARE(folded, 2);
    // After the full fold May and June each have a single row.
    QCOMPARE(rowsOfMonth(a, 1, 11, may), qint64(1));
    QCOMPARE(rowsOfMonth(a, 1, 11, QDate(2026, 6, 1)), qint64(1));
    const QStringList lines = actualBalances(a);
    QCOMPARE(lines, balancesFromMovements(a));
    // May: 10000+10001+10002+10003+123 = 40129 debit against 2550 credit gives 37579. June adds
    // 777 - 45 = 732, giving 38311.
    QCOMPARE(lines, (QStringList{QStringLiteral("2026-05-01 S1 F11 deb 40129 cred 2550 saldo 37579"),
                                 QStringLiteral("2026-06-01 S1 F11 deb 777 cred 45 saldo 38311")}));

    // A month whose movements all left folds away to nothing.
    {
        // Moving June's entry to July and deleting June's credit leaves June without movements
        // while its stored row is still there.
        DbTransaction tx(a);
        a.exec(QStringLiteral("UPDATE LANCAMENTO SET DATA = '2026-07-01', DTSALDO = '2026-07-01' "
                              "WHERE DTSALDO = '2026-06-01'"));
        a.exec(QStringLiteral("DELETE FROM LANCAMENTOCREDITO WHERE DTSALDO = '2026-06-01'"));
        tx.commit();
    }
    {
        DbTransaction tx(a);
        a.scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR"));
        tx.commit();
    }
    // A month whose movements net to nothing and are gone loses its row entirely in the fold, not
    // just a row of zeros.
    QCOMPARE(rowsOfMonth(a, 1, 11, QDate(2026, 6, 1)), qint64(0));
    QCOMPARE(actualBalances(a), balancesFromMovements(a));
}

// The balance rows never hold a supplier back: once its movements went to another one (as
// the supplier swap does), it can be deleted, folded rows or not.
void TstPlatformSchema::supplierLeftWithoutMovementsCanGo()
{
    // Checks that the balance rows, both folded and unfolded, do not keep supplier 11 from being
    // deleted once its movements go to supplier 12.
    TestDb t;
    Db &db = t.db();
    t.execScript(QString::fromLatin1(kTwoSuppliers));
    saveMovement(db, "LANCAMENTO", 1, 11, QDate(2026, 3, 5), 1000);
    saveMovement(db, "LANCAMENTOCREDITO", 1, 11, QDate(2026, 3, 6), 400);
    {
        // Folds March before the swap, so the swap meets a folded row for March and an unfolded
        // row for April.
        DbTransaction tx(db);
        db.scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR"));
        tx.commit();
    }
    saveMovement(db, "LANCAMENTO", 1, 11, QDate(2026, 4, 1), 50);
    // Both updates and the delete share one transaction, so the delete sees supplier 11 already
    // without movements.
    try {
        DbTransaction tx(db);
        db.exec(QStringLiteral("UPDATE LANCAMENTO SET CDFORNECEDOR = 12 WHERE CDFORNECEDOR = 11"));
        db.exec(QStringLiteral("UPDATE LANCAMENTOCREDITO SET CDFORNECEDOR = 12 WHERE CDFORNECEDOR = 11"));
        db.exec(QStringLiteral("DELETE FROM FORNECEDOR WHERE CDFORNECEDOR = 11"));
        tx.commit();
    } catch (const DbError &e) {
        QFAIL(qPrintable(QStringLiteral("supplier delete refused: ") + e.message()));
    }
    // All the history is now under supplier 12: March 1000 - 400 = 600, and April adds 50 for 650.
    QCOMPARE(actualBalances(db), (QStringList{QStringLiteral("2026-03-01 S1 F12 deb 1000 cred 400 saldo 600"),
                                              QStringLiteral("2026-04-01 S1 F12 deb 50 cred 0 saldo 650")}));
}

// Two workstations save, move and delete movements of the same suppliers and months, each
// save in its own transaction, while a third folds the months over and over: no save is
// refused and the lines always equal the movements.
void TstPlatformSchema::foldsAlongsideConcurrentWriters()
{
    // Two writer threads each use their own connection while the main thread folds on a third
    // until both writers finish; afterwards the view must equal the stored movements.
    TestDb t;
    t.execScript(QString::fromLatin1(kTwoSuppliers));
    // Each writer decrements this once when done, and the folder loop runs while it is above zero.
    std::atomic<int> writing{2};
    // Guards failures, the only state both writer threads write to.
    std::mutex mutex;
    QStringList failures;

    // Each writer runs 120 random saves, deletes and edits, each in a transaction of its own, and
    // records every DbError instead of stopping.
    auto writer = [&](quint32 seed) {
        QRandomGenerator rng(seed);
        std::unique_ptr<Db> db;
        try {
            db = t.connectAgain();
        } catch (const DbError &e) {
            const std::lock_guard<std::mutex> lock(mutex);
            failures << e.message();
        }
        // The codes this writer inserted, indexed by kind (0 entries, 1 credits); deletes and
        // edits only pick from here, so the two writers never touch each other's rows.
        QList<qint64> mine[2];
        // If the connection could not be opened, the loop is skipped and only the failure is
        // recorded.
        for (int i = 0; db && i < 120; ++i) {
            const int kind = int(rng.bounded(2));
            const char *table = kind ? "LANCAMENTOCREDITO" : "LANCAMENTO";
            const int forn = 11 + int(rng.bounded(2));
            // Adding 0 to 44 days to 2026-05-01 spreads the writes over May and the first half of
            // June.
            const QDate data = QDate(2026, 5, 1).addDays(int(rng.bounded(45)));
            const qint64 cents = qint64(rng.bounded(-5000, 500000));
            try {
                // Inserts whenever fewer than five of this kind exist, so the delete and edit
                // branches never pick from an empty list.
                if (mine[kind].size() < 5 || rng.bounded(3) == 0) {
                    DbTransaction tx(*db);
                    const qint64 cd = nextCode(*db, kind ? QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED")
                                                         : QStringLiteral("INCREMENTA_CD_LANCAMENTO"));
                    db->exec(QStringLiteral("INSERT INTO %1 (CDLANCAMENTO, CDSETOR, CDFORNECEDOR, CDUSUARIO, DATA, DTSALDO, VALOR) "
                                            "VALUES (:CD, 1, :F, 1, :D, :M, :V)").arg(QLatin1String(table)),
                             {{QStringLiteral("CD"), cd}, {QStringLiteral("F"), forn}, {QStringLiteral("D"), data},
                              {QStringLiteral("M"), monthOf(data)}, {QStringLiteral("V"), money(cents)}});
                    tx.commit();
                    mine[kind] << cd;
                } else if (rng.bounded(4) == 0) {
                    // The code leaves the list before the delete, so it is not picked again even
                    // if the delete fails.
                    const qint64 cd = mine[kind].takeAt(int(rng.bounded(mine[kind].size())));
                    DbTransaction tx(*db);
                    db->exec(QStringLiteral("DELETE FROM %1 WHERE CDLANCAMENTO = :CD").arg(QLatin1String(table)),
                             {{QStringLiteral("CD"), cd}});
                    tx.commit();
                } else {
                    // An edit may change supplier and month, moving the movement between balance
                    // lines.
                    const qint64 cd = mine[kind].at(int(rng.bounded(mine[kind].size())));
                    DbTransaction tx(*db);
                    db->exec(QStringLiteral("UPDATE %1 SET CDFORNECEDOR = :F, DATA = :D, DTSALDO = :M, VALOR = :V "
                                            "WHERE CDLANCAMENTO = :CD").arg(QLatin1String(table)),
                             {{QStringLiteral("CD"), cd}, {QStringLiteral("F"), forn}, {QStringLiteral("D"), data},
                              {QStringLiteral("M"), monthOf(data)}, {QStringLiteral("V"), money(cents)}});
                    tx.commit();
                }
            } catch (const DbError &e) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures << QStringLiteral("SQLCODE %1: %2").arg(e.sqlCode()).arg(e.message());
            }
        }
        // The connection is closed before decrementing, so once writing hits zero no writer is
        // still using the database.
        db.reset();
        --writing;
    };
    // The seeds differ, so the two writers produce different work but the same work on every run.
    std::thread first(writer, 101u);
    std::thread second(writer, 202u);

    // The fold connection is opened on the main thread after both writers have started.
    auto folder = t.connectAgain();
    int foldsWhileWriting = 0;
    QString foldError;
    // Each full fold commits separately; the loop stops at the first error so that error can be
    // reported.
    while (writing > 0) {
        try {
            DbTransaction tx(*folder);
            foldsWhileWriting += int(folder->scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR")).toLongLong());
            tx.commit();
        } catch (const DbError &e) {
            foldError = e.message();
            break;
        }
    }
    // Joining comes before the checks, since failures is only read once no thread can still write
    // it.
    first.join();
    second.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QVERIFY2(foldError.isEmpty(), qPrintable(foldError));
    // At least one month must have been folded while the writers ran, or the test would not have
    // exercised any overlap.
    QVERIFY(foldsWhileWriting > 0);

    Db &db = t.db();
    // No in-memory model is kept for the writers, so the expectation is worked out from the
    // movements as stored.
    const QStringList expected = balancesFromMovements(db);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(actualBalances(db), expected);
    {
        DbTransaction tx(db);
        // A final full fold on the quiet database must keep the lines and leave one row per line.
        db.scalar(QStringLiteral("SELECT MESES FROM COMPACTA_SALDOFORNECEDOR"));
        tx.commit();
    }
    QCOMPARE(actualBalances(db), expected);
    QCOMPARE(count(db, QStringLiteral("SALDOFORNECEDOR_MES"), QStringLiteral("1 = 1")), qint64(expected.size()));
}

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TstPlatformSchema)
#include "tst_platform_schema.moc"
