#include "platform/Db.h"
#include "platform/Errors.h"
#include "platform/Money.h"
#include "support/TestDb.h"

#include <QtTest>

// The Firebird connection keeps, inside a transaction, each statement it prepared and each
// query's column description: the same text run again with other values, nested, after the
// transaction ended, and the refusals that are not a lost connection.
class TestIbaseDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> t;

    const QString porCodigo = QStringLiteral("SELECT NOME, GASTOTOT FROM SETOR WHERE CDSETOR = :C");
    const QString insere = QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME, GASTOTOT) VALUES (:C, :N, :G)");

    void insereSetor(Db &db, int cd, const QString &nome, const char *gasto)
    {
        db.exec(insere, {{QStringLiteral("C"), cd},
                         {QStringLiteral("N"), nome},
                         {QStringLiteral("G"), QVariant::fromValue(*Money::parse(QString::fromLatin1(gasto)))}});
    }
    QString nome(int cd)
    {
        return t->db().scalar(porCodigo, {{QStringLiteral("C"), cd}}).toString();
    }

private slots:
    void init()
    {
        t = std::make_unique<TestDb>();
        insereSetor(t->db(), 1, QStringLiteral("SAÚDE"), "10,50");
        insereSetor(t->db(), 2, QStringLiteral("OBRAS"), "0");
    }
    void cleanup() { t.reset(); }

    // In one transaction, after it and outside any: each run answers for its own values,
    // with the same column description.
    void mesmaConsultaOutrosValores()
    {
        Db &db = t->db();
        QVector<ColumnInfo> primeira, segunda;
        const auto le = [&](int cd, QVector<ColumnInfo> &cols) {
            QString n;
            db.query(
                porCodigo, {{QStringLiteral("C"), cd}}, [&](const QVector<ColumnInfo> &c) { cols = c; },
                [&](const QVariant *v) { n = v[0].toString() + QLatin1Char('|') + v[1].value<Money>().toSqlText(); });
            return n;
        };
        for (int volta = 0; volta < 2; ++volta) {
            DbTransaction tx(db);
            QCOMPARE(le(1, primeira), QStringLiteral("SAÚDE|10.50"));
            QCOMPARE(le(2, segunda), QStringLiteral("OBRAS|0.00"));
            QCOMPARE(le(3, segunda), QString());
            tx.commit();
        }
        QCOMPARE(le(2, segunda), QStringLiteral("OBRAS|0.00"));
        QCOMPARE(primeira.size(), 2);
        QCOMPARE(segunda.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(segunda[i].name, primeira[i].name);
            QCOMPARE(int(segunda[i].type), int(primeira[i].type));
            QCOMPARE(segunda[i].size, primeira[i].size);
        }
        QCOMPARE(int(primeira[1].type), int(FieldType::Money));
        QCOMPARE(primeira[0].size, 40);
    }

    // A query read row by row while the same text runs again for each row.
    void mesmaConsultaAninhada()
    {
        Db &db = t->db();
        DbTransaction tx(db);
        QStringList lidos;
        const QString todos = QStringLiteral("SELECT CDSETOR FROM SETOR WHERE CDSETOR >= :C ORDER BY CDSETOR");
        db.query(
            todos, {{QStringLiteral("C"), 1}}, [](const QVector<ColumnInfo> &) {},
            [&](const QVariant *v) {
                const int cd = v[0].toInt();
                int depois = 0;
                db.query(
                    todos, {{QStringLiteral("C"), cd + 1}}, [](const QVector<ColumnInfo> &) {},
                    [&](const QVariant *) { ++depois; });
                lidos << QStringLiteral("%1:%2").arg(cd).arg(depois);
            });
        tx.commit();
        QCOMPARE(lidos, (QStringList{QStringLiteral("1:1"), QStringLiteral("2:0")}));
    }

    // A write statement run several times in one transaction, through exec and prepare,
    // then again in the next one.
    void escritaReusada()
    {
        Db &db = t->db();
        {
            DbTransaction tx(db);
            insereSetor(db, 3, QStringLiteral("A"), "1");
            insereSetor(db, 4, QStringLiteral("B"), "2");
            auto st = db.prepare(insere);
            QCOMPARE(st->exec({{QStringLiteral("C"), 5}, {QStringLiteral("N"), QStringLiteral("C")}, {QStringLiteral("G"), 3}}), 1);
            st.reset();
            tx.commit();
        }
        {
            DbTransaction tx(db);
            insereSetor(db, 6, QStringLiteral("D"), "4");
            tx.commit();
        }
        QCOMPARE(nome(3) + nome(4) + nome(5) + nome(6), QStringLiteral("ABCD"));
        // Rolled back: the statement kept for it goes with it.
        {
            DbTransaction tx(db);
            insereSetor(db, 7, QStringLiteral("E"), "5");
        }
        QCOMPARE(nome(7), QString());
        insereSetor(db, 7, QStringLiteral("F"), "5");
        QCOMPARE(nome(7), QStringLiteral("F"));
    }

    // A refusal is the database's answer, not a lost line: the transaction goes on.
    void recusaNaoEConexao_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("sqlCode");
        QTest::newRow("duplicate key") << QStringLiteral("INSERT INTO SETOR (CDSETOR, NOME) VALUES (1, 'X')") << -803;
        QTest::newRow("foreign key") << QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECEDOR, NOME, CDSETOR) VALUES (1, 'X', 99)") << -530;
        QTest::newRow("unknown table") << QStringLiteral("SELECT * FROM NAO_EXISTE") << -204;
    }
    void recusaNaoEConexao()
    {
        QFETCH(QString, sql);
        QFETCH(int, sqlCode);
        Db &db = t->db();
        DbTransaction tx(db);
        try {
            db.exec(sql);
            QFAIL("not refused");
        } catch (const DbConnectionError &e) {
            QFAIL(qPrintable(QStringLiteral("taken for a lost connection: ") + e.detail()));
        } catch (const DbError &e) {
            QCOMPARE(e.sqlCode(), sqlCode);
            QVERIFY(!e.message().isEmpty());
        }
        insereSetor(db, 8, QStringLiteral("DEPOIS"), "1");
        tx.commit();
        QCOMPARE(nome(8), QStringLiteral("DEPOIS"));
    }
};

QTEST_MAIN(TestIbaseDb)
#include "tst_platform_ibasedb.moc"
