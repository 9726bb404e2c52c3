/*
 * Runs the pie chart search screen shared by the secretariat, activity and group charts. The chart
 * type picks the form's class name, caption and chart title, and decides whether a secretariat
 * lookup is shown. Buscar checks the dates and secretariat, sums spending through somaGastos,
 * gives the chart its header and rows, and enables printing and saving only when rows came back.
 * Imprimir previews a document made from the chart as it stands. Salvar writes the chart image as
 * PNG to a path chosen in a file dialog, or returned by a hook that replaces the dialog.
 */
#include "reports/UGrafico.h"

#include "data/Shell.h"
#include "platform/DbDateEdit.h"
#include "platform/DbLookupCombo.h"
#include "platform/MessageService.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreviewDialog.h"
#include "reports/GraficoPizza.h"
#include "reports/ImpGrafico.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ConfigGrafico
{
    const char *classe;
    const char *caption;
    const char *titulo;
};

// Grupo, and any value outside the enum, get the group chart's texts.
ConfigGrafico config(TipoGrafico tipo)
{
    switch (tipo) {
    case TipoGrafico::Secretaria:
        return {"TFrmGrafSecretaria", "GRAFICO DE GASTOS POR SECRETARIA", "Gastos por Secretaria"};
    case TipoGrafico::Atividade:
        return {"TFrmGrafAtividade", "GRAFICO DE GASTOS POR ATIVIDADE", "Gastos por Atividade"};
    case TipoGrafico::Grupo:
        break;
    }
    return {"TFrmGrafGrupo", "GRAFICO DE GASTOS POR GRUPO", "Gastos por Grupo"};
}

const char *const kListaSetor = "TB_SETOR";

// A function-local static shared by every chart screen. While it is empty, Salvar shows the file
// dialog.
TFrmGrafico::SalvarHook &salvarHook()
{
    static TFrmGrafico::SalvarHook hook;
    return hook;
}

// A caption above its control, as on the other search panels.
QWidget *campo(QWidget *parent, const QString &rotulo, QWidget *controle)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto *label = new QLabel(rotulo, w);
    // The buddy links the caption to its control.
    label->setBuddy(controle);
    l->addWidget(label);
    l->addWidget(controle);
    return w;
}

} // namespace

void TFrmGrafico::setSalvarHook(SalvarHook hook) { salvarHook() = std::move(hook); }

TFrmGrafico::TFrmGrafico(TipoGrafico tipo, Db *db, QWidget *parent)
    : TFrmTela(QString::fromLatin1(config(tipo).classe), QString::fromLatin1(config(tipo).caption), db,
               parent),
      m_tipo(tipo)
{
    auto *busca = new QGroupBox(QStringLiteral("BUSCA"), this);
    auto *linha = new QHBoxLayout(busca);
    linha->setSpacing(12);

    m_dtinicio = new DbDateEdit(busca);
    m_dtinicio->setObjectName(QStringLiteral("EDIT_dtinicio"));
    m_dtinicio->setWidthChars(12);
    linha->addWidget(campo(busca, QStringLiteral("DATA INICIAL"), m_dtinicio));
    m_dtfinal = new DbDateEdit(busca);
    m_dtfinal->setObjectName(QStringLiteral("EDIT_dtfinal"));
    m_dtfinal->setWidthChars(12);
    linha->addWidget(campo(busca, QStringLiteral("DATA FINAL"), m_dtfinal));

    // The secretariat chart covers every sector, so it creates no lookup. The code below tests
    // m_setor before each use.
    if (tipo != TipoGrafico::Secretaria) {
        // Any secretariat of the database may be charted, not only the session's.
        ClientDataSet *setores =
            addLista(QString::fromLatin1(kListaSetor), QStringLiteral("SELECT * FROM SETOR ORDER BY NOME"),
                     false);
        m_setor = new DbLookupCombo(busca);
        m_setor->setObjectName(QStringLiteral("lkp_setor"));
        m_setor->setLookup(setores, QStringLiteral("CDSETOR"), QStringList{QStringLiteral("NOME\t40\tNOME\tF")},
                           QStringLiteral("NOME"));
        m_setor->setDialogCaption(QStringLiteral("SECRETARIA"));
        // Wide enough for about 26 'M' characters.
        m_setor->setMinimumWidth(m_setor->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 26);
        linha->addWidget(campo(busca, QStringLiteral("SECRETARIA"), m_setor));
    }
    linha->addStretch(1);

    m_buscar = new QPushButton(QStringLiteral("Buscar"), busca);
    m_buscar->setObjectName(QStringLiteral("bt_buscar"));
    m_buscar->setMinimumWidth(100);
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), busca);
    m_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    // Printing and saving stay disabled until a search returns rows.
    m_imprimir->setEnabled(false);
    m_salvar = new QPushButton(QStringLiteral("Salvar imagem"), busca);
    m_salvar->setObjectName(QStringLiteral("bt_salvar"));
    m_salvar->setEnabled(false);
    for (QPushButton *b : {m_buscar, m_imprimir, m_salvar}) {
        b->setAutoDefault(false);
        linha->addWidget(b, 0, Qt::AlignBottom);
    }
    connect(m_buscar, &QPushButton::clicked, this, &TFrmGrafico::bt_buscarClick);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmGrafico::bt_imprimirClick);
    connect(m_salvar, &QPushButton::clicked, this, &TFrmGrafico::bt_salvarClick);

    m_grafico = new GraficoPizza(this);
    m_grafico->setObjectName(QStringLiteral("grafico"));
    m_grafico->setTitulo(QString::fromLatin1(config(tipo).titulo));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(busca);
    layout->addWidget(m_grafico, 1);

    // Called after addLista has registered the sector list.
    abreListas();
}

QWidget *TFrmGrafico::focoPadrao() const { return m_dtinicio; }

void TFrmGrafico::bt_buscarClick()
{
    // Text that is not a date is refused by the edit itself, with its message.
    if (!m_dtinicio->commit() || !m_dtfinal->commit())
        return;
    const QDate inicio = m_dtinicio->date();
    const QDate fim = m_dtfinal->date();
    // A missing secretariat matters only on screens that have the lookup.
    const bool semSetor = m_setor && m_setor->value().isNull();
    if (inicio.isNull() || fim.isNull() || semSetor) {
        Msg::information(m_setor ? QStringLiteral("Entre com as datas e a secretaria!")
                                 : QStringLiteral("Entre com as datas!"));
        m_dtinicio->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The secretariat chart passes 0 as its sector.
    BuscaGrafico busca{inicio, fim, m_setor ? int(m_setor->value().toLongLong()) : 0};
    QVector<GastoNome> linhas;
    {
        // The wait cursor lasts only while the query runs.
        CursorEspera espera;
        linhas = somaGastos(*db(), m_tipo, busca);
    }
    // The header is the sector name, when there is one, then the period, as in "01/01/2007 a
    // 31/03/2007".
    QStringList cabecalho;
    if (m_setor)
        cabecalho << m_setor->lookupValue(QStringLiteral("NOME")).toString();
    cabecalho << inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                     + fim.toString(QStringLiteral("dd/MM/yyyy"));
    m_grafico->setCabecalho(cabecalho);
    m_grafico->setDados(linhas);
    // An empty result also disables both buttons again after an earlier search.
    habilita(m_imprimir, !linhas.isEmpty());
    habilita(m_salvar, !linhas.isEmpty());
    if (linhas.isEmpty())
        Msg::information(QString::fromUtf8("Não existe resultados para esta busca!"));
}

void TFrmGrafico::bt_imprimirClick()
{
    // The document uses the chart's current data without querying again. Without a Shell, the
    // municipality name is empty.
    const ReportDocument doc =
        ImpGrafico::documento(*m_grafico, Shell::instance() ? Shell::instance()->nomeEmpresa() : QString());
    ReportPreviewDialog::preview(doc, this);
    // Focus is restored after the modal preview closes.
    garanteFoco();
}

void TFrmGrafico::bt_salvarClick()
{
    // Suggests "<title> yyyy-MM-dd.png" in the home folder.
    const QString sugestao =
        QDir::home().filePath(m_grafico->titulo() + QLatin1Char(' ')
                              + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".png"));
    // An empty name, from either the hook or the dialog, means the save was cancelled.
    QString arquivo = salvarHook()
                          ? salvarHook()(sugestao)
                          : QFileDialog::getSaveFileName(this, QStringLiteral("Salvar imagem"), sugestao,
                                                         QStringLiteral("Imagem PNG (*.png)"));
    garanteFoco();
    if (arquivo.isEmpty())
        return;
    // The check ignores case, so ".PNG" is kept as typed.
    if (!arquivo.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".png");
    // A failed write shows the path with native separators.
    if (!m_grafico->imagem().save(arquivo, "PNG"))
        Msg::error(QString::fromUtf8("Não foi possível gravar a imagem em ") + QDir::toNativeSeparators(arquivo));
}
