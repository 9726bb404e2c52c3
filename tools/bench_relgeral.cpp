// bench_relgeral: how long the analytic entry report takes to list one secretariat's
// year, to narrow it, and what five years cost in memory. Compares the reading the screen
// does with the joined query (with and without DISTINCT) and checks they give the same
// rows. Medians over several runs on a warm database.

#include "BenchSupport.h"
#include "BenchRelGeral.h"
#include "DemoData.h"

#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/Errors.h"
#include "platform/XlsxExport.h"
#include "platform/report/DataSetRowSource.h"
#include "reports/ConsultaLancamentos.h"
#include "reports/UImpLancamentoGeral.h"
#include "reports/URelGeral.h"
#include "reports/URelGeral_GRUPO.h"
#include "shell/Sessao.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>

namespace {

// Converts kilobytes to whole megabytes, so 153600 kB prints as "150 MB".
QString mb(qint64 kb) { return QString::number(double(kb) / 1024.0, 'f', 0) + QStringLiteral(" MB"); }
// Takes a value already in milliseconds and prints it without decimals.
QString ms(double v) { return QString::number(v, 'f', 0) + QStringLiteral(" ms"); }

// Processor time of the whole process in milliseconds, which counts every thread including the
// embedded engine's.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Wall-clock and processor time of repeated runs. The embedded engine works in this
// process, so its processor time counts the reading whatever else the machine runs.
struct Tempos
{
    // Each start and stop pair adds one entry to both vectors.
    std::vector<double> wall, cpu;
    QElapsedTimer timer;
    double cpu0 = 0;
    // Must be called before each stop, since stop measures from the last start.
    void start()
    {
        cpu0 = cpuMs();
        timer.restart();
    }
    void stop()
    {
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpu0);
    }
    // Wall and processor medians are taken separately, so they may come from different runs.
    QString text() const
    {
        return QStringLiteral("median %1 ms (processor %2 ms)")
            .arg(median(wall), 0, 'f', 0)
            .arg(median(cpu), 0, 'f', 0);
    }
};

// Reads the entries with every name joined in; the lookup joins also match the secretariat, except
// the user join. The placeholders PDTINI, PDTFIN and CODSETOR are bound from params.
QString joinedSql(bool distinct)
{
    return QStringLiteral(
               "SELECT %1 l.CDLANCAMENTO, l.DESCRICAO, l.DATA, l.VALOR, l.OBS, a.NOME AS ATIVIDADE, "
               "l.CDATIVIDADE, f.NOME AS FORNECEDOR, l.CDFORNECEDOR, r.NOME AS RECURSO, l.CDRECURSO, "
               "u.NOME AS USUARIO, a.CDGRUPO, l.EMPENHADO, l.QUANT, b.NOME AS BENEFICIARIO "
               "FROM LANCAMENTO l "
               "LEFT JOIN ATIVIDADE a ON l.CDATIVIDADE = a.CDATIVIDADE AND a.CDSETOR = l.CDSETOR "
               "LEFT JOIN FORNECEDOR f ON l.CDFORNECEDOR = f.CDFORNECEDOR AND f.CDSETOR = l.CDSETOR "
               "LEFT JOIN RECURSO r ON l.CDRECURSO = r.CDRECURSO AND r.CDSETOR = l.CDSETOR "
               "LEFT JOIN USUARIO u ON l.CDUSUARIO = u.CDUSUARIO "
               "LEFT JOIN BENEFICIARIO b ON l.CDBENEFICIARIO = b.CDBENEFICIARIO AND b.CDSETOR = l.CDSETOR "
               "WHERE l.DATA BETWEEN :PDTINI AND :PDTFIN AND l.CDSETOR = :CODSETOR ORDER BY l.DATA")
        .arg(distinct ? QStringLiteral("DISTINCT") : QString());
}

// One line per row, for comparing two readings whatever the order within a day.
QStringList assinaturas(const ClientDataSet &ds)
{
    // Includes the joined names as well as the codes and values, so any name attached to the wrong
    // entry makes two readings differ.
    static const QStringList campos{"CDLANCAMENTO", "DATA",    "VALOR",      "DESCRICAO",
                                    "OBS",          "QUANT",   "EMPENHADO",  "ATIVIDADE",
                                    "FORNECEDOR",   "RECURSO", "USUARIO",    "BENEFICIARIO",
                                    "CDGRUPO"};
    // Field positions are looked up once, not once per row.
    QVector<int> idx;
    for (const QString &c : campos)
        idx << ds.fieldIndex(c);
    QStringList out;
    out.reserve(ds.recordCount());
    ds.forEachRow([&](int p) {
        QStringList cells;
        for (int i : idx) {
            const QVariant v = ds.valueAt(p, i);
            // Money is compared in cents and everything else by its display text, so two readings
            // of the same values give the same line.
            cells << (v.metaType() == QMetaType::fromType<Money>() ? QString::number(v.value<Money>().cents())
                                                                   : ds.displayTextAt(p, i));
        }
        out << cells.join(QLatin1Char('|'));
    });
    // Sorting makes the comparison ignore row order, so entries of the same day read in any order
    // still match.
    out.sort();
    return out;
}

// True when DATA never decreases from one row to the next; an empty dataset gives true.
bool porData(const ClientDataSet &ds)
{
    const int d = ds.fieldIndex(QStringLiteral("DATA"));
    QDate last;
    bool ok = true;
    ds.forEachRow([&](int p) {
        const QDate x = ds.valueAt(p, d).toDate();
        // The first row has no valid previous date, so it is never flagged.
        if (last.isValid() && x < last)
            ok = false;
        last = x;
    });
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    // The database file the benchmark creates or reuses; its options are added to the parser
    // below.
    BenchDatabase banco(QStringLiteral("relgeral.fdb"));
    banco.addOptions(parser);
    const QCommandLineOption anosOpt(QStringLiteral("years"), QStringLiteral("Years of entries to seed."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption porAnoOpt(QStringLiteral("per-year"),
                                       QStringLiteral("Entries a year of secretariat 1."),
                                       QStringLiteral("n"), QStringLiteral("160000"));
    const QCommandLineOption outrosOpt(QStringLiteral("others"),
                                       QStringLiteral("Entries a year of secretariat 2."),
                                       QStringLiteral("n"), QStringLiteral("40000"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs per measurement."),
                                     QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption joinsOpt(QStringLiteral("no-joined"),
                                      QStringLiteral("Skip the joined queries."));
    const QCommandLineOption detailOpt(QStringLiteral("detail"),
                                       QStringLiteral("Break the reading down: server, driver, dataset."));
    const QCommandLineOption readingOpt(QStringLiteral("reading-only"),
                                        QStringLiteral("Stop after the reading measurements."));
    const QCommandLineOption allOpt(QStringLiteral("all-years"),
                                    QStringLiteral("Only list every seeded year at once (time and memory)."));
    parser.addOptions({anosOpt, porAnoOpt, outrosOpt, runsOpt, joinsOpt, detailOpt, readingOpt, allOpt});
    parser.process(app);

    BenchRelGeral::Carga carga;
    carga.anos = parser.value(anosOpt).toInt();
    carga.porAnoSetor1 = parser.value(porAnoOpt).toInt();
    carga.porAnoOutros = parser.value(outrosOpt).toInt();
    // At least one run, so each median has a value.
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    try {
        QElapsedTimer timer;
        // prepare returns an error message, and an empty one means the database is ready.
        if (const QString erro = banco.prepare(parser); !erro.isEmpty()) {
            out() << erro << Qt::endl;
            return 1;
        }
        // Seeding happens only when the database was just created; a reused file keeps its
        // entries.
        if (banco.created()) {
            auto db = openFirebird(banco.location());
            timer.start();
            DemoData::seedMinimum(*db);
            const int n = BenchRelGeral::semeia(*db, carga);
            out() << "seed: " << n << " entries (" << carga.anos << " years, " << carga.porAnoSetor1
                  << " a year in secretariat 1) in " << ms(timer.elapsed()) << Qt::endl;
        }
        // A fresh connection is opened for the measurements, apart from the one used to seed.
        auto db = openFirebird(banco.location());
        // Secretariat 1 is the one measured, matching CODSETOR in params.
        gCodSetor = 1;
        // The measured year is the last one seeded, taken from the latest entry date.
        const int ultimo = int(db->scalar(QStringLiteral("SELECT EXTRACT(YEAR FROM MAX(DATA)) FROM LANCAMENTO")).toLongLong());
        const int primeiro = int(db->scalar(QStringLiteral("SELECT EXTRACT(YEAR FROM MIN(DATA)) FROM LANCAMENTO")).toLongLong());
        // January 1 to December 31 of that year.
        const QDate ini(ultimo, 1, 1), fim(ultimo, 12, 31);
        const SqlParams params{{QStringLiteral("PDTINI"), ini}, {QStringLiteral("PDTFIN"), fim},
                               {QStringLiteral("CODSETOR"), 1}};
        out() << "database: " << banco.location().database << ", "
              << db->scalar(QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO")).toLongLong()
              << " entries, years " << primeiro << "-" << ultimo << Qt::endl;

        // Every seeded year at once, in a process that has read nothing else yet.
        if (parser.isSet(allOpt)) {
            // In this mode only the screen runs, over the full span from the first seeded year to
            // the end of the last.
            TFrmRelGeral tela(db.get());
            tela.resize(1366, 700);
            tela.show();
            QApplication::processEvents();
            // Resident set size before the reading, to compare with the size after it and with the
            // peak.
            const qint64 antes = statusKb("VmRSS:");
            tela.dataInicio()->setDate(QDate(primeiro, 1, 1));
            tela.dataFim()->setDate(fim);
            Tempos t;
            t.start();
            tela.ConsultarClick();
            QApplication::processEvents();
            t.stop();
            out() << "all " << (ultimo - primeiro + 1) << " years: " << tela.qryRelGeral()->recordCount()
                  << " rows, total " << tela.totalGeral()->text() << ", " << t.text()
                  << ", resident set " << mb(antes) << " -> " << mb(statusKb("VmRSS:")) << ", peak "
                  << mb(statusKb("VmHWM:")) << Qt::endl;
            // Returns here so this reading stays the only one in the process.
            return 0;
        }

        // Warm the page cache once, as a workstation that has been running would be.
        {
            // Opened once and discarded at the end of the block; it is not timed.
            ConsultaLancamentos c(QStringLiteral("aquece"), db.get());
            c.abre(ini, fim, 1);
        }

        if (parser.isSet(detailOpt)) {
            const QString semOrdem = ConsultaLancamentos::sql();
            // Orders by date with the code as a tie-break, so rows of the same day come back in a
            // fixed order.
            const QString sql = semOrdem + QStringLiteral(" ORDER BY l.DATA, l.CDLANCAMENTO");
            const QString semDesempate = semOrdem + QStringLiteral(" ORDER BY l.DATA");
            // Finds the same rows without reading any column, which isolates the cost of finding
            // them.
            const QString contagem = QStringLiteral("SELECT COUNT(*) FROM LANCAMENTO l WHERE l.DATA BETWEEN "
                                                    ":PDTINI AND :PDTFIN AND l.CDSETOR = :CODSETOR");
            // Runs q the given number of times; the row callback only counts, so nothing is kept
            // and the timing covers the server and the driver.
            const auto mede = [&](const char *rotulo, const QString &q) {
                Tempos t;
                for (int i = 0; i < runs; ++i) {
                    int n = 0;
                    t.start();
                    db->query(q, params, [](const QVector<ColumnInfo> &) {}, [&](const QVariant *) { ++n; });
                    t.stop();
                }
                out() << "  " << rotulo << ": " << t.text() << Qt::endl;
            };
            out() << "reading, broken down (rows through the driver, nothing kept):" << Qt::endl;
            mede("count only", contagem);
            mede("entries, by date and code", sql);
            mede("entries, by date", semDesempate);
            mede("entries, no order (the screen's reading)", semOrdem);
            // Orders by secretariat first; replace works on the copy, so semDesempate stays as it
            // was.
            mede("entries, by secretariat and date (index order)",
                 QString(semDesempate).replace(QStringLiteral("ORDER BY l.DATA"),
                                               QStringLiteral("ORDER BY l.CDSETOR, l.DATA")));
            Tempos t;
            for (int i = 0; i < runs; ++i) {
                // A new dataset each run, so every open reads all rows again; only the open is
                // timed.
                ClientDataSet ds;
                ds.setDb(db.get());
                ds.setCommandText(semOrdem);
                for (auto it = params.cbegin(); it != params.cend(); ++it)
                    ds.setParam(it.key(), it.value());
                t.start();
                ds.open();
                t.stop();
            }
            out() << "  entries kept in a dataset, no order: " << t.text() << Qt::endl;
            // Reset so the names timing does not mix with the dataset timing.
            t = Tempos();
            for (int i = 0; i < runs; ++i) {
                NomesSecretaria nomes;
                t.start();
                nomes.le(*db, 1);
                t.stop();
            }
            out() << "  names of the secretariat: " << t.text() << Qt::endl;
        }

        QStringList referencia;
        if (!parser.isSet(joinsOpt)) {
            // DISTINCT runs first, so the reference rows come from its first run and exist before
            // the plain query and the comparison below.
            for (bool distinct : {true, false}) {
                Tempos t;
                int rows = 0;
                for (int i = 0; i < runs; ++i) {
                    ClientDataSet ds;
                    ds.setDb(db.get());
                    ds.setCommandText(joinedSql(distinct));
                    for (auto it = params.cbegin(); it != params.cend(); ++it)
                        ds.setParam(it.key(), it.value());
                    t.start();
                    ds.open();
                    t.stop();
                    rows = ds.recordCount();
                    if (distinct && i == 0)
                        referencia = assinaturas(ds);
                }
                out() << (distinct ? "joined query with DISTINCT:    " : "joined query without DISTINCT: ")
                      << rows << " rows, " << t.text() << Qt::endl;
            }
        }

        {
            Tempos t;
            ConsultaLancamentos c(QStringLiteral("qry_relgeral1"), db.get());
            for (int i = 0; i < runs; ++i) {
                // Closed before each open, so every run reads again.
                c.fecha();
                t.start();
                c.abre(ini, fim, 1);
                t.stop();
            }
            out() << "entries alone + names:         " << c.linhas() << " rows, " << t.text()
                  << Qt::endl;
            if (!referencia.isEmpty()) {
                // Compared only when the joined queries ran and filled the reference.
                const bool iguais = assinaturas(*c.dataSet()) == referencia;
                out() << "  same rows and names as the joined query: " << (iguais ? "yes" : "NO")
                      << ", ordered by date: " << (porData(*c.dataSet()) ? "yes" : "NO") << Qt::endl;
            }
        }

        if (parser.isSet(readingOpt))
            return 0;

        // The screen as the user drives it.
        TFrmRelGeral tela(db.get());
        tela.resize(1366, 700);
        tela.show();
        QApplication::processEvents();
        tela.dataInicio()->setDate(ini);
        tela.dataFim()->setDate(fim);
        {
            Tempos t;
            for (int i = 0; i < runs; ++i) {
                // Cancelled before each Consultar, so every run reads the year again.
                tela.cancelarClick();
                QApplication::processEvents();
                t.start();
                tela.ConsultarClick();
                QApplication::processEvents(); // the grid shows the list
                t.stop();
            }
            out() << "screen Consultar (read, total, grid): " << tela.qryRelGeral()->recordCount()
                  << " rows, total " << tela.totalGeral()->text() << ", " << t.text()
                  << " (target 1200 ms)" << Qt::endl;
        }
        {
            // Narrowing by a picker: the rows already held are filtered again.
            ClientDataSet *recursos = tela.lista(QStringLiteral("tb_recurso"));
            ClientDataSet *fornecedores = tela.lista(QStringLiteral("tb_fornecedor"));
            Tempos t;
            for (int i = 0; i < runs; ++i) {
                // Walks through the resource list with the run number modulo its size, so each run
                // narrows by a different resource.
                recursos->setRecNo(i % recursos->recordCount());
                tela.pickerRecurso()->setValue(recursos->value(QStringLiteral("CDRECURSO")));
                fornecedores->setRecNo(i % fornecedores->recordCount());
                tela.pickerFornecedor()->setValue(fornecedores->value(QStringLiteral("CDFORNECEDOR")));
                // Cycles the commitment choice through indexes 0, 1 and 2.
                tela.empenho()->setCurrentIndex(i % 3);
                t.start();
                tela.ConsultarClick();
                QApplication::processEvents();
                t.stop();
            }
            out() << "narrowing by resource, supplier, commitment: " << tela.qryRelGeral()->recordCount()
                  << " rows, " << t.text() << Qt::endl;
            // Clears the pickers, sets commitment back to index 2 and queries again, so the
            // printout and export below work on that reading.
            tela.pickerRecurso()->clearValue();
            tela.pickerFornecedor()->clearValue();
            tela.empenho()->setCurrentIndex(2);
            tela.ConsultarClick();
        }
        {
            timer.restart();
            // The printout reads the rows the screen's dataset already holds.
            const DataSetRowSource rows(*tela.qryRelGeral());
            auto &imp = TFrmImpLancamentogeral::instancia();
            imp.textos.total = tela.totalGeral()->text();
            const ReportDocument doc = imp.documento(rows);
            out() << "printout laid out: " << doc.pageCount() << " pages in " << ms(timer.elapsed())
                  << Qt::endl;
        }
        {
            QTemporaryDir saida;
            const QString path = saida.filePath(QStringLiteral("lista.xlsx"));
            // The chooser always returns the temporary path, so the export asks nothing and the
            // file size can be read afterwards.
            XlsxExport::setPathChooser([path](QWidget *, const QString &) { return path; });
            timer.restart();
            tela.ExportarClick();
            out() << "export to xlsx: " << ms(timer.elapsed()) << ", "
                  << QFileInfo(path).size() / 1024 << " kB" << Qt::endl;
        }
        tela.cancelarClick();

        {
            TFrmRelGeral_GRUPO grupo(db.get());
            grupo.show();
            grupo.dataInicio()->setDate(ini);
            grupo.dataFim()->setDate(fim);
            // A first reading before the timed loop, so the timing covers only the narrowing runs.
            grupo.ConsultarClick();
            Tempos t;
            ClientDataSet *grupos = grupo.lista(QStringLiteral("tb_Grupo"));
            for (int i = 0; i < runs; ++i) {
                // Cycles through the group list, one group per run.
                grupos->setRecNo(i % grupos->recordCount());
                grupo.pickerSegundo()->setValue(grupos->value(QStringLiteral("CDGRUPO")));
                t.start();
                grupo.ConsultarClick();
                QApplication::processEvents();
                t.stop();
            }
            out() << "group screen, narrowing by a group: " << grupo.qryRelGeral()->recordCount()
                  << " rows, " << t.text() << Qt::endl;
        }

    } catch (const TarvoError &e) {
        // Prints the error message and exits with status 1.
        out() << "error: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
