/*
 * Supplier balance screen with two pages, switched by two flat checkable buttons or Ctrl keys. The
 * summary page lists debits, payments and balance per month, with the balance to pay at the end
 * month; the detailed page lists the payments of the same months. ConsultarClick checks the
 * supplier and dates, reopens both read-only datasets with the same parameters and asks
 * SaldoFornecedor for the balance. The print buttons pass the open data, the supplier name kept at
 * the last search and the balance text to the two printout namespaces. Every page change here goes
 * through mostraAba, which keeps buttons, title and focus in step.
 */
#include "reports/URelFornecedorSaldo.h"

#include "platform/ClientDataSet.h"
#include "platform/DbDateEdit.h"
#include "platform/DbGrid.h"
#include "platform/DbLookupCombo.h"
#include "platform/MessageService.h"
#include "reports/SaldoFornecedor.h"
#include "reports/UImpCreditofornecedor.h"
#include "reports/UImpsaldofornecedor.h"
#include "shell/Sessao.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared by both print buttons when their dataset is closed or empty.
const char *const kSemItens = "Não há itens para impressão!";

// Any index but Sintetico gives the payments title.
QString captionDaAba(int aba)
{
    return aba == TFrmRelFornecedorSaldo::Sintetico ? QStringLiteral("Relatório de Saldo Fornecedor")
                                                     : QStringLiteral("Relatório de Pagamentos Fornecedor");
}

// Flat, checkable and never focused, these stand in for the hidden tab bar. A click toggles the
// check, and mostraAba then sets both buttons, so the clicked one ends checked even if it already
// was.
QPushButton *textoDaAba(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCheckable(true);
    return b;
}

// A caption above its control, as on the other search panels.
QWidget *campo(QWidget *parent, const QString &rotulo, QWidget *controle)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto *label = new QLabel(rotulo, w);
    label->setBuddy(controle);
    l->addWidget(label);
    l->addWidget(controle);
    return w;
}

// A report grid: read-only, whole rows, titles that do not sort; amounts below zero in red.
DbGrid *grade(QWidget *parent, const QString &name, ClientDataSet *ds, const QStringList &colunas)
{
    auto *g = new DbGrid(parent);
    g->setObjectName(name);
    g->setDataSet(ds);
    QVector<GridColumn> cols = parseGridColumns(colunas);
    // Every column except the month, date and description texts gets red negatives, so a new
    // amount column is red by default.
    for (GridColumn &c : cols)
        c.negativeRed = c.field != QLatin1String("mes") && c.field != QLatin1String("DATA")
                        && c.field != QLatin1String("DESCRICAO");
    g->setColumns(cols);
    g->horizontalHeader()->setSectionsClickable(false);
    return g;
}

// Runs after each open in ConsultarClick; names the dataset lacks are skipped.
void mostraEmReais(ClientDataSet &ds, const QStringList &campos)
{
    for (const QString &c : campos)
        if (Field *f = ds.findField(c))
            f->setCurrency(true);
}

} // namespace

TFrmRelFornecedorSaldo::TFrmRelFornecedorSaldo(Db *db, QWidget *parent)
    : TFrmTela(QStringLiteral("TFrmRelFornecedorSaldo"), captionDaAba(Sintetico), db, parent)
{
    // Only the suppliers whose CDSETOR matches :CODSETOR, ordered by name.
    ClientDataSet *fornecedores = addLista(QStringLiteral("tb_fornecedor"),
                                           QStringLiteral("SELECT * FROM FORNECEDOR WHERE CDSETOR = :CODSETOR ORDER BY NOME"));

    // Both datasets are owned through unique_ptr, not by a Qt parent; see the destructor for the
    // order in which they and the grids are released.
    m_meses = std::make_unique<ClientDataSet>();
    m_meses->setObjectName(QStringLiteral("qry_relgeral1"));
    m_meses->setDb(this->db());
    m_meses->setCommandText(SaldoFornecedor::sqlMeses());
    m_meses->setReadOnly(true);
    // Computed per physical row from DTSALDO; the field index is looked up again on each call.
    m_meses->addCalculatedField(QStringLiteral("mes"), FieldType::String, 20, [](const ClientDataSet &ds, int phys) {
        return QVariant(SaldoFornecedor::nomeMesAno(ds.valueAt(phys, ds.fieldIndex(QStringLiteral("DTSALDO"))).toDate()));
    });
    m_creditos = std::make_unique<ClientDataSet>();
    m_creditos->setObjectName(QStringLiteral("TB_CREDITO"));
    m_creditos->setDb(this->db());
    m_creditos->setCommandText(SaldoFornecedor::sqlPagamentos());
    m_creditos->setReadOnly(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto *textos = new QHBoxLayout;
    m_txtSaldo = textoDaAba(QStringLiteral("txtSaldo"), QStringLiteral("Relatório Saldo"), this);
    m_txtPagamentos = textoDaAba(QStringLiteral("txtPagamentos"), QStringLiteral("Relatório Pagamentos"), this);
    connect(m_txtSaldo, &QPushButton::clicked, this, [this] { mostraAba(Sintetico); });
    connect(m_txtPagamentos, &QPushButton::clicked, this, [this] { mostraAba(Analitico); });
    textos->addWidget(m_txtSaldo);
    textos->addWidget(m_txtPagamentos);
    textos->addStretch(1);
    root->addLayout(textos);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    // With the tab bar hidden, the two text buttons above are what switch pages, through
    // mostraAba.
    m_pages->tabBar()->hide();
    root->addWidget(m_pages, 1);

    // Relatório Sintetico: what to search, the month lines, the balance to pay.
    auto *sintetico = new QWidget;
    sintetico->setObjectName(QStringLiteral("TabSheet_Sintetico"));
    auto *sl = new QVBoxLayout(sintetico);
    auto *topo = new QHBoxLayout;
    auto *pesquisa = new QGroupBox(QStringLiteral("DADOS DE PESQUISA"), sintetico);
    auto *pl = new QHBoxLayout(pesquisa);
    m_fornecedor = new DbLookupCombo(pesquisa);
    m_fornecedor->setObjectName(QStringLiteral("edit_fornecedor"));
    m_fornecedor->setLookup(fornecedores, QStringLiteral("CDFORNECEDOR"),
                            QStringList{QStringLiteral("NOME\t50\tFORNECEDOR\tF")}, QStringLiteral("NOME"));
    m_fornecedor->setDialogCaption(QStringLiteral("ESCOLHA O FORNECEDOR"));
    // Wide enough for about 45 average characters.
    m_fornecedor->setMinimumWidth(m_fornecedor->fontMetrics().averageCharWidth() * 45);
    pl->addWidget(campo(pesquisa, QStringLiteral("FORNECEDOR"), m_fornecedor));
    topo->addWidget(pesquisa);
    auto *datas = new QGroupBox(QStringLiteral("DATAS"), sintetico);
    auto *dl = new QHBoxLayout(datas);
    m_datain = new DbDateEdit(datas);
    m_datain->setObjectName(QStringLiteral("edit_datain"));
    m_datain->setWidthChars(12);
    dl->addWidget(campo(datas, QStringLiteral("DATA INICIAL"), m_datain));
    m_datafin = new DbDateEdit(datas);
    m_datafin->setObjectName(QStringLiteral("edit_datafin"));
    m_datafin->setWidthChars(12);
    dl->addWidget(campo(datas, QStringLiteral("DATA FINAL"), m_datafin));
    topo->addWidget(datas);
    // botao records each button in m_botoes, which button() searches by object name for the
    // connections below.
    for (QPushButton *b : {botao(QStringLiteral("Consultar"), QStringLiteral("&Consultar"), sintetico),
                           botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), sintetico),
                           botao(QStringLiteral("Sair"), QStringLiteral("&Sair"), sintetico)})
        topo->addWidget(b, 0, Qt::AlignBottom);
    topo->addStretch(1);
    sl->addLayout(topo);
    m_gridSaldo = grade(sintetico, QStringLiteral("Grid_saldo"), m_meses.get(),
                        {QStringLiteral("mes\t15\t           MES\tF"), QStringLiteral("TOTDEBITO\t16\tTOT DEBITO\tF"),
                         QStringLiteral("TOTCREDITO\t16\tTOT PAGAMENTO\tF"),
                         QStringLiteral("SALDOATUAL\t16\tSALDO ATUAL\tF")});
    sl->addWidget(m_gridSaldo, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(new QLabel(QStringLiteral("SALDO A PAGAR"), sintetico));
    m_saldoPagar = new QLabel(sintetico);
    m_saldoPagar->setObjectName(QStringLiteral("Lb_saldoPagar"));
    QFont negrito = m_saldoPagar->font();
    negrito.setBold(true);
    m_saldoPagar->setFont(negrito);
    m_saldoPagar->setMinimumWidth(m_saldoPagar->fontMetrics().averageCharWidth() * 20);
    m_saldoPagar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->addWidget(m_saldoPagar);
    sl->addLayout(rodape);
    m_pages->addTab(sintetico, QStringLiteral("Relatório Sintetico"));

    // Relatório Analitico: the payments of the same months.
    auto *analitico = new QWidget;
    analitico->setObjectName(QStringLiteral("TabSheet_Analitico"));
    auto *al = new QVBoxLayout(analitico);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(botao(QStringLiteral("wwNavButton2"), QStringLiteral("&Imprimir"), analitico));
    botoes->addWidget(botao(QStringLiteral("Sair2"), QStringLiteral("&Sair"), analitico));
    botoes->addStretch(1);
    al->addLayout(botoes);
    m_gridCredito = grade(analitico, QStringLiteral("Grid_credito"), m_creditos.get(),
                          {QStringLiteral("DATA\t10\tDATA\tF"), QStringLiteral("DESCRICAO\t40\tDESCRIÇÃO\tF"),
                           QStringLiteral("VALOR\t16\tPAGAMENTO\tF")});
    al->addWidget(m_gridCredito, 1);
    m_pages->addTab(analitico, QStringLiteral("Relatório Analitico"));

    // These names must match those given to botao; button() returns null for any other.
    connect(button(QStringLiteral("Consultar")), &QPushButton::clicked, this, &TFrmRelFornecedorSaldo::ConsultarClick);
    connect(button(QStringLiteral("Imprimir")), &QPushButton::clicked, this, &TFrmRelFornecedorSaldo::ImprimirClick);
    connect(button(QStringLiteral("wwNavButton2")), &QPushButton::clicked, this,
            &TFrmRelFornecedorSaldo::wwNavButton2Click);
    connect(button(QStringLiteral("Sair")), &QPushButton::clicked, this, &QWidget::close);
    connect(button(QStringLiteral("Sair2")), &QPushButton::clicked, this, &QWidget::close);

    // The screen is not yet visible here, so mostraAba only sets the page, the checks and the
    // title, and calls garanteFoco.
    abreListas();
    mostraAba(Sintetico);
}

// m_meses and m_creditos are unique_ptr members released after this body, and the grids sit inside
// m_pages. Deleting it here drops the grids while their datasets still exist, and the null leaves
// no dangling pointer for the rest of destruction.
TFrmRelFornecedorSaldo::~TFrmRelFornecedorSaldo()
{
    // The grids go before the lists they show.
    delete m_pages;
    m_pages = nullptr;
}

// autoDefault is off so Enter does not fire a default button; FormKeyDown presses the focused one
// instead.
QPushButton *TFrmRelFornecedorSaldo::botao(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(b->fontMetrics().averageCharWidth() * 12);
    m_botoes.append(b);
    return b;
}

// Linear search over the buttons made by botao; the first match wins, and null is returned if
// there is none.
QPushButton *TFrmRelFornecedorSaldo::button(const QString &name) const
{
    for (QPushButton *b : m_botoes)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void TFrmRelFornecedorSaldo::mostraAba(int aba)
{
    m_pages->setCurrentIndex(aba);
    m_txtSaldo->setChecked(aba == Sintetico);
    m_txtPagamentos->setChecked(aba == Analitico);
    setWindowTitle(captionDaAba(aba));
    // Focus moves only on a shown screen; garanteFoco runs in either case.
    if (isVisible()) {
        // The cast gives both branches of ?: one pointer type.
        QWidget *alvo = aba == Sintetico ? static_cast<QWidget *>(m_fornecedor) : m_gridCredito;
        alvo->setFocus(Qt::OtherFocusReason);
    }
    garanteFoco();
}

QWidget *TFrmRelFornecedorSaldo::focoPadrao() const
{
    return m_pages->currentIndex() == Sintetico ? static_cast<QWidget *>(m_fornecedor) : m_gridCredito;
}

bool TFrmRelFornecedorSaldo::FormKeyDown(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageDown
                 || event->key() == Qt::Key_PageUp)) {
        // Ctrl+PageUp always goes to the summary page and Ctrl+PageDown to the payments page.
        // Ctrl+Tab or Ctrl+Backtab goes to whichever page is not showing: on Sintetico, Ctrl+Tab
        // gives Analitico. The key is consumed in every case.
        const int outra = m_pages->currentIndex() == Sintetico ? Analitico : Sintetico;
        const int aba = event->key() == Qt::Key_PageUp ? Sintetico
                        : event->key() == Qt::Key_PageDown ? Analitico
                                                            : outra;
        mostraAba(aba);
        return true;
    }
    // Enter on a button presses it; elsewhere Enter moves on as on every screen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Only a button inside this screen is clicked. Enter with focus elsewhere goes on to
        // TFrmTela.
        if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()); b && isAncestorOf(b)) {
            b->click();
            return true;
        }
    }
    return TFrmTela::FormKeyDown(event);
}

void TFrmRelFornecedorSaldo::ConsultarClick()
{
    // Text that is not a date is refused by the edit itself, with its message.
    if (!m_datain->commit() || !m_datafin->commit())
        return;
    const QVariant cdFornecedor = m_fornecedor->value();
    // Refuses an empty date or supplier text, or a supplier value that is invalid or null, and
    // leaves both datasets as they were.
    if (m_datain->text().isEmpty() || m_datafin->text().isEmpty() || m_fornecedor->text().isEmpty()
        || !cdFornecedor.isValid() || cdFornecedor.isNull()) {
        Msg::show(Msg::Kind::Information, QStringLiteral("Entre com as datas e o Fornecedor!"), Msg::Yes);
        garanteFoco();
        return;
    }
    // Only the months count: the days of both dates are ignored.
    const QDate inicio = SaldoFornecedor::mesDe(m_datain->date());
    const QDate fim = SaldoFornecedor::mesDe(m_datafin->date());
    // Narrowed to int for the parameter and the balance lookup.
    const int fornecedor = int(cdFornecedor.toLongLong());
    // Kept for both printouts: changing the supplier afterwards without searching again still
    // prints the searched supplier's name.
    m_nomeFornecedor = m_fornecedor->lookupValue(QStringLiteral("NOME")).toString();

    // Each dataset is closed before its parameters change and opened after, with the same four
    // values, so the payments page covers the same months and supplier as the month lines.
    for (ClientDataSet *ds : {m_meses.get(), m_creditos.get()}) {
        ds->close();
        ds->setParam(QStringLiteral("pdtsaldoin"), inicio);
        ds->setParam(QStringLiteral("pdtsaldofin"), fim);
        // gCodSetor is the session's sector, passed to both queries and to the balance below.
        ds->setParam(QStringLiteral("pcdsetor"), gCodSetor);
        ds->setParam(QStringLiteral("pcdfornecedor"), fornecedor);
        ds->open();
    }
    mostraEmReais(*m_meses, {QStringLiteral("TOTDEBITO"), QStringLiteral("TOTCREDITO"), QStringLiteral("SALDOATUAL")});
    mostraEmReais(*m_creditos, {QStringLiteral("VALOR")});
    // An empty optional leaves the label blank; a balance below a default Money turns it red. The
    // label's text is what ImprimirClick prints as the total to pay.
    const std::optional<Money> saldo = SaldoFornecedor::saldoAte(*db(), gCodSetor, fornecedor, fim);
    m_saldoPagar->setText(saldo ? saldo->toCurrencyText() : QString());
    m_saldoPagar->setStyleSheet(saldo && *saldo < Money() ? QStringLiteral("color: red") : QString());
    garanteFoco();
}

void TFrmRelFornecedorSaldo::ImprimirClick()
{
    // Guards on the month dataset alone: a closed or empty one gives the message and no preview.
    if (!m_meses->isOpen() || m_meses->recordCount() < 1) {
        Msg::show(Msg::Kind::Information, QString::fromUtf8(kSemItens), Msg::Yes);
        garanteFoco();
        return;
    }
    // Prints the name and balance text from the last search, not the current picker.
    TFrmImpSaldoFornecedor::mostra(*m_meses, m_nomeFornecedor, m_saldoPagar->text(), this);
    garanteFoco();
}

void TFrmRelFornecedorSaldo::wwNavButton2Click()
{
    // Same guard, on the payments dataset.
    if (!m_creditos->isOpen() || m_creditos->recordCount() < 1) {
        Msg::show(Msg::Kind::Information, QString::fromUtf8(kSemItens), Msg::Yes);
        garanteFoco();
        return;
    }
    TFrmImpCreditofornecedor::mostra(*m_creditos, m_nomeFornecedor, this);
    garanteFoco();
}

void TFrmRelFornecedorSaldo::FormClose()
{
    // Closes both result datasets as the screen closes; the next search reopens them.
    m_meses->close();
    m_creditos->close();
}
