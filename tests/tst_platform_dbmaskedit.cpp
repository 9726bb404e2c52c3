/*
 * Checks three things: how a classic mask text (pattern, whether literals are stored, blank
 * character, split by ';') becomes a Qt input mask; that keys typed into a DbMaskEdit and
 * confirmed with Return give the stored value, and that setValue shows that value again; and how
 * DbImage::leArquivo reads picture files, keeping small ones byte for byte, scaling large ones
 * down and reporting a missing file in its error text.
 */
#include "platform/DbImage.h"
#include "platform/DbMaskEdit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Masked edits and pictures read from files, without a database.
class TestDbMaskEdit : public QObject
{
    Q_OBJECT

private slots:
    void classicMaskBecomesInputMask_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("inputMask");
        QTest::newRow("cnpj") << "99.999.999/9999-99;1;_" << "00.000.000/0000-00;_";
        // Traced from the rows: classic 9 becomes Qt 0 and classic 0 becomes Qt 9, the middle part
        // is dropped, and the blank character follows the last ';'.
        QTest::newRow("required digits, other blank") << "000-000;0; " << "999-999; ";
        // L becomes A and A becomes N, while the literal '-' passes through unchanged.
        QTest::newRow("letters and a literal Qt reads as a code") << "LL-AA;1;_" << "AA-NN;_";
        // H would be a mask code to Qt, so it is written escaped as \H to stay a literal.
        QTest::newRow("literal that means something to Qt") << "99H;1;_" << "00\\H;_";
    }
    void classicMaskBecomesInputMask()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, inputMask);
        QCOMPARE(DbMaskEdit::paraInputMask(mascara), inputMask);
    }

    void typedValue_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("value");
        const QString cnpj = QStringLiteral("99.999.999/9999-99;1;_");
        QTest::newRow("complete") << cnpj << "12345678000190" << QVariant("12.345.678/0001-90");
        // With literals stored (middle part 1), a partial entry keeps every literal and puts
        // spaces in the unfilled places, so each digit has a fixed position in the stored text.
        QTest::newRow("partial keeps its places") << cnpj << "1234" << QVariant("12.34 .   /    -  ");
        // Empty input gives a null QVariant rather than a mask full of blanks.
        QTest::newRow("nothing typed is null") << cnpj << "" << QVariant();
        // With the middle part 0 only the typed characters are stored: "12345" with no dots or
        // slashes.
        QTest::newRow("without literals") << "99.999.999/9999-99;0;_" << "12345" << QVariant("12345");
    }
    void typedValue()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, typed);
        QFETCH(QVariant, value);
        DbMaskEdit e;
        e.setMascara(mascara);
        e.show();
        e.setFocus();
        // Puts the cursor on the first editable place so that keyClicks fills the mask from the
        // start.
        e.home(false);
        QTest::keyClicks(&e, typed);
        // Return commits the text before value() is read.
        QTest::keyClick(&e, Qt::Key_Return);
        QCOMPARE(e.value(), value);
        // What was stored shows again in the same places.
        DbMaskEdit again;
        again.setMascara(mascara);
        again.setValue(value);
        // The round trip must put the stored text back in the same places the typing did, partial
        // entries included.
        QCOMPARE(again.displayText(), e.displayText());
    }

    void picturesFromFiles()
    {
        QTemporaryDir dir;
        QImage small(30, 20, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(dir.filePath("p.bmp"), "BMP"));
        QString erro;
        // Small files are kept as they are.
        const auto kept = DbImage::leArquivo(dir.filePath("p.bmp"), &erro);
        QVERIFY(kept);
        QFile f(dir.filePath("p.bmp"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(*kept, f.readAll());
        // A tall one is scaled on its longest side.
        QImage tall(300, DbImage::kLadoMaximo * 2, QImage::Format_RGB32);
        tall.fill(Qt::red);
        QVERIFY(tall.save(dir.filePath("t.jpg"), "JPG"));
        const auto scaled = DbImage::leArquivo(dir.filePath("t.jpg"), &erro);
        QVERIFY(scaled);
        const QImage back = QImage::fromData(*scaled);
        QCOMPARE(back.height(), DbImage::kLadoMaximo);
        QCOMPARE(back.width(), 150);
        // A missing file gives an empty result and puts the file name into erro.
        QVERIFY(!DbImage::leArquivo(dir.filePath("nada.png"), &erro));
        QVERIFY(erro.contains("nada.png"));
    }
};

QTEST_MAIN(TestDbMaskEdit)
#include "tst_platform_dbmaskedit.moc"
