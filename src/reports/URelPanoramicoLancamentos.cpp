/*
 * Shows the entries behind one cell of a panoramic report in a read-only table, with the cell's
 * text in bold above it and a bold count-and-total line below. The dialog owns the entry vector. A
 * private table model reads that vector in place and formats seven columns, while the constructor
 * sums the cents once for the footer. The static mostra builds the dialog and then either runs it
 * modally or hands it to a process-wide hook set with setRunHook, so both paths share the same
 * construction.
 */
#include "reports/URelPanoramicoLancamentos.h"

#include "platform/Money.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Function-local static, so the hook exists before first use and is shared by every call to
// mostra; an empty function means no hook is set.
TFrmRelPanoramicoLancamentos::RunHook &runHook()
{
    static TFrmRelPanoramicoLancamentos::RunHook hook;
    return hook;
}

// Flat, read-only model over the dialog's entries: one row per entry, seven fixed columns,
// supplying display text and alignment only.
class Modelo : public QAbstractTableModel
{
public:
    Modelo(const QVector<LancamentoPanoramico> &linhas, QObject *parent)
        : QAbstractTableModel(parent), m_linhas(linhas)
    {
    }
    // A valid parent gets no rows, which keeps the model flat for views that ask about child
    // indexes.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_linhas.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // Titles follow the same order as the column cases in data(); only horizontal display
        // requests for sections 0 to 6 get one, and everything else goes to the base class.
        static const char *const titulos[] = {"DATA",       "DESCRIÇÃO", "VALOR",       "ATIVIDADE",
                                              "FORNECEDOR", "RECURSO",   "BENEFICIÁRIO"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 7)
            return QString::fromUtf8(titulos[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const LancamentoPanoramico &l = m_linhas[index.row()];
        // Only the value column is right-aligned, so amounts line up; the other columns return an
        // empty variant and take the view's default alignment.
        if (role == Qt::TextAlignmentRole)
            return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0: return l.data.toString(QStringLiteral("dd/MM/yyyy"));
        case 1: return l.descricao;
        // The value is held as integer cents and formatted by Money only at display time.
        case 2: return Money::fromCents(l.centavos).toGroupedText();
        case 3: return l.atividade;
        case 4: return l.fornecedor;
        case 5: return l.recurso;
        case 6: return l.beneficiario;
        }
        return {};
    }

private:
    // A reference to the vector owned by the dialog, not a copy, so the entries must stay alive
    // and unchanged while the model is in use.
    const QVector<LancamentoPanoramico> &m_linhas;
};

} // namespace

void TFrmRelPanoramicoLancamentos::setRunHook(RunHook hook) { runHook() = std::move(hook); }

TFrmRelPanoramicoLancamentos::TFrmRelPanoramicoLancamentos(const QString &celula,
                                                           QVector<LancamentoPanoramico> lancamentos,
                                                           QWidget *parent)
    : QDialog(parent), m_lancamentos(std::move(lancamentos))
{
    setObjectName(QStringLiteral("TFrmRelPanoramicoLancamentos"));
    setWindowTitle(QStringLiteral("Lançamentos"));
    // The total is summed once in qint64 cents, so the footer and totalCentavos() report the same
    // figure with no rounding.
    for (const LancamentoPanoramico &l : std::as_const(m_lancamentos))
        m_total += l.centavos;

    m_celula = new QLabel(celula, this);
    m_celula->setWordWrap(true);
    QFont negrito = m_celula->font();
    negrito.setBold(true);
    m_celula->setFont(negrito);

    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("grade"));
    m_grade->setModel(new Modelo(m_lancamentos, m_grade));
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->verticalHeader()->hide();
    // Each row is one text line plus 6 pixels; the starting dialog height below uses the same
    // figure.
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->setWordWrap(false);
    // Widths are multiples of the width of 'M', so they follow the font. With m = 10 pixels the
    // description column is 260 pixels, and the seven columns add up to 120 m, inside the 125 m
    // starting width.
    const int m = m_grade->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int larguras[] = {8, 26, 10, 20, 20, 16, 20};
    for (int c = 0; c < 7; ++c)
        m_grade->setColumnWidth(c, larguras[c] * m);
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // The first row becomes current only when there is one; an empty list leaves no current index.
    if (!m_lancamentos.isEmpty())
        m_grade->setCurrentIndex(m_grade->model()->index(0, 0));

    m_rodape = new QLabel(this);
    m_rodape->setObjectName(QStringLiteral("total"));
    m_rodape->setFont(negrito);
    // The plural suffix is dropped only for exactly one entry, so an empty list reads "0
    // lançamentos".
    m_rodape->setText(QStringLiteral("%1 lançamento%2   Total: %3")
                          .arg(m_lancamentos.size())
                          .arg(m_lancamentos.size() == 1 ? QString() : QStringLiteral("s"))
                          .arg(Money::fromCents(m_total).toCurrencyText()));
    m_rodape->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    // The Close button's rejected signal ends the dialog through reject, so exec returns Rejected.
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_celula);
    layout->addWidget(m_grade, 1);
    layout->addWidget(m_rodape);
    layout->addWidget(botoes);
    // As wide as the columns and some forty lines tall, but never past the screen's edges.
    QSize tamanho(125 * m, 40 * (m_grade->fontMetrics().height() + 6));
    // The parent's screen is used when there is a parent, otherwise the dialog's own; the size is
    // capped at 90% of that screen's free area in each direction.
    if (const QScreen *tela = (parent ? parent->screen() : screen()))
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() * 0.9);
    resize(tamanho);
}

void TFrmRelPanoramicoLancamentos::mostra(const QString &celula, QVector<LancamentoPanoramico> lancamentos,
                                          QWidget *parent)
{
    // The dialog lives on this call's stack, so it is destroyed when mostra returns, whether a
    // hook inspected it or exec ran.
    TFrmRelPanoramicoLancamentos dlg(celula, std::move(lancamentos), parent);
    if (runHook()) {
        // With a hook set, the hook receives the fully built dialog and exec is never called.
        runHook()(dlg);
        return;
    }
    dlg.exec();
}
