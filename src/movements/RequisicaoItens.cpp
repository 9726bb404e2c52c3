/*
 * Keeps a requisition's item list in step with its header through hooks on the item dataset. New
 * rows take a fresh code and the header's values, posts are checked, and edits to QUANT or VALUNIT
 * recompute VALOR. The header's ITENS and TOTAL follow the count and sum of the non-empty rows,
 * and empty rows are dropped on a later event-loop turn after a post. m_ativo turns all of this
 * off; m_montando silences the checks, the recompute and the sweep while entries are copied in;
 * m_calculando stops VALOR's own change from recomputing again. The grid helpers confirm the open
 * cell and post the current row before adding rows or copying header values.
 */
#include "movements/RequisicaoItens.h"

#include "platform/ClientDataSet.h"
#include "platform/Db.h"
#include "platform/DbGrid.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"
#include "shell/Sessao.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace {

const QString kQuant = QStringLiteral("QUANT");
const QString kDescricao = QStringLiteral("DESCRICAO");
const QString kUnit = QStringLiteral("VALUNIT");
const QString kValor = QStringLiteral("VALOR");

constexpr qint64 kMaiorValor = 999999999999999; // 9.999.999.999.999,99

bool nulo(const QVariant &v) { return !v.isValid() || v.isNull(); }

// A null or invalid value reads as zero, so a blank price counts as 0,00.
Money dinheiro(const QVariant &v) { return nulo(v) ? Money() : v.value<Money>(); }

QDate inicioDoMes(const QDate &d) { return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate(); }

} // namespace

RequisicaoItens::RequisicaoItens(ClientDataSet *cabecalho, ClientDataSet *itens, DbGrid *grade,
                                 Db *db, QObject *parent)
    : QObject(parent), m_cab(cabecalho), m_itens(itens), m_grade(grade), m_db(db)
{
    // These are plain assignments, so they replace any earlier onNewRecord or beforePost set on
    // this dataset.
    m_itens->onNewRecord = [this](ClientDataSet &) { novoRegistro(); };
    m_itens->beforePost = [this](ClientDataSet &) { antesDePostar(); };
    connect(m_itens, &ClientDataSet::fieldChanged, this, &RequisicaoItens::campoMudou);
    // Each post refreshes the totals and asks for the empty-row sweep.
    connect(m_itens, &ClientDataSet::afterPost, this, [this] {
        totaliza();
        agendaLimpeza();
    });
    connect(m_itens, &ClientDataSet::afterDelete, this, &RequisicaoItens::totaliza);
    connect(m_itens, &ClientDataSet::afterCancel, this, &RequisicaoItens::totaliza);
}

// Rounds half away from zero in cents. For example, 10,00 over 3 gives (2000+3)/6 = 333, so 3,33;
// 0,05 over 2 gives 12/4 = 3, so 0,03; and -0,05 over 2 gives -0,03. A quantity of zero or less
// returns the value whole.
Money RequisicaoItens::valorUnitario(Money valor, qint64 quant)
{
    if (quant <= 0)
        return valor;
    const qint64 c = valor.cents();
    const qint64 meio = c >= 0 ? (2 * c + quant) / (2 * quant) : -((-2 * c + quant) / (2 * quant));
    return Money::fromCents(meio);
}

void RequisicaoItens::novoRegistro()
{
    ClientDataSet &i = *m_itens;
    // Every appended row, even one later swept away as empty, takes a code from the procedure.
    i.setValue(QStringLiteral("CDLANCAMENTO"), m_db->procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO")));
    for (const char *campo : {"CDAUTORIZACAO", "CDSETOR", "CDATIVIDADE", "CDRECURSO", "CDBENEFICIARIO",
                              "CDFORNECEDOR", "DATA"}) {
        const QString nome = QString::fromLatin1(campo);
        i.setValue(nome, m_cab->value(nome));
    }
    i.setValue(QStringLiteral("OBS"), m_cab->value(QStringLiteral("AUTORIZACAO")));
    i.setValue(QStringLiteral("CDUSUARIO"), gCodUsuario);
}

// A row is empty when QUANT is null, DESCRICAO is blank, or VALUNIT is null or zero. Empty rows
// are left out of the totals, swept away, and posted unchecked.
bool RequisicaoItens::vazia(int phys) const
{
    const ClientDataSet &i = *m_itens;
    const QVariant quant = i.valueAt(phys, i.fieldIndex(kQuant));
    const QVariant unit = i.valueAt(phys, i.fieldIndex(kUnit));
    return nulo(quant) || i.valueAt(phys, i.fieldIndex(kDescricao)).toString().trimmed().isEmpty()
           || dinheiro(unit) == Money();
}

// A row that will stay must make sense: a quantity of at least one and no negative price.
void RequisicaoItens::antesDePostar()
{
    // Each refusal throws AbortAction, which cancels the post; postaAtual turns it into false.
    if (!m_ativo || m_montando || vazia(m_itens->currentPhysRow()))
        return;
    if (m_itens->value(kQuant).toLongLong() <= 0) {
        Msg::warning(QStringLiteral("A quantidade do item deve ser maior que zero."));
        throw AbortAction();
    }
    if (dinheiro(m_itens->value(kUnit)) < Money()) {
        Msg::warning(QStringLiteral("O valor unitário do item não pode ser negativo."));
        throw AbortAction();
    }
    // NUMERIC(15,2): what the column cannot hold is refused here, not by the database.
    if (dinheiro(m_itens->value(kValor)).cents() > kMaiorValor) {
        Msg::warning(QStringLiteral("O total do item passa do maior valor permitido."));
        throw AbortAction();
    }
}

void RequisicaoItens::campoMudou(int field)
{
    if (!m_ativo || m_montando || m_calculando)
        return;
    const QString nome = m_itens->field(field)->name();
    if (nome == kQuant || nome == kUnit) {
        const QVariant q = m_itens->value(kQuant), u = m_itens->value(kUnit);
        // VALOR becomes the exact product in cents, so 3,33 × 3 gives 9,99. This happens only with
        // a positive quantity and a price not below zero. Editing QUANT on a moved entry therefore
        // replaces its kept total.
        if (!nulo(q) && !nulo(u) && q.toLongLong() > 0 && dinheiro(u) >= Money()) {
            // Setting VALOR fires fieldChanged again; the flag makes that nested call return at
            // once.
            QScopedValueRollback guard(m_calculando, true);
            m_itens->setValue(kValor, QVariant::fromValue(Money::fromCents(dinheiro(u).cents() * q.toLongLong())));
        }
    }
    if (nome == kQuant || nome == kUnit || nome == kValor || nome == kDescricao)
        totaliza();
}

void RequisicaoItens::totaliza()
{
    if (!m_ativo || !m_itens->isOpen() || !m_cab->isOpen() || m_cab->isEmpty())
        return;
    const int valor = m_itens->fieldIndex(kValor);
    Money soma;
    int n = 0;
    m_itens->forEachRow([&](int phys) {
        if (vazia(phys))
            return;
        ++n;
        soma += dinheiro(m_itens->valueAt(phys, valor));
    });
    const QVariant itens = m_cab->value(QStringLiteral("ITENS"));
    // The header is touched only when the count or the sum differs, or TOTAL is null, so an
    // unchanged list never puts it into edit.
    const bool mudou = nulo(itens) || itens.toInt() != n
                       || dinheiro(m_cab->value(QStringLiteral("TOTAL"))) != soma
                       || nulo(m_cab->value(QStringLiteral("TOTAL")));
    if (!mudou)
        return;
    if (!m_cab->isEditing())
        m_cab->edit();
    m_cab->setValue(QStringLiteral("ITENS"), n);
    m_cab->setValue(QStringLiteral("TOTAL"), QVariant::fromValue(soma));
}

void RequisicaoItens::agendaLimpeza()
{
    // Only one sweep is pending at a time, so several posts in one turn give a single sweep.
    if (m_limpezaAgendada || !m_ativo || m_montando)
        return;
    // Not inside the post: it may be the first half of a move to another row.
    m_limpezaAgendada = true;
    QTimer::singleShot(0, this, [this] {
        m_limpezaAgendada = false;
        descartaVazias();
    });
}

void RequisicaoItens::descartaVazias()
{
    // The sweep gives up while a row is being edited or a grid cell is open; the next post
    // schedules it again.
    if (!m_ativo || !m_itens->isOpen() || m_itens->isEditing() || (m_grade && m_grade->celulaAberta()))
        return;
    const QVariant atual = m_itens->isEmpty() ? QVariant() : m_itens->value(QStringLiteral("CDLANCAMENTO"));
    bool apagou = false;
    // Walking from the last record back keeps the record numbers still to visit valid after each
    // deletion.
    for (int r = m_itens->recordCount() - 1; r >= 0; --r) {
        if (!vazia(m_itens->physRow(r)))
            continue;
        m_itens->setRecNo(r);
        m_itens->deleteRecord();
        apagou = true;
    }
    // setRecNo moved the cursor, so the row that was current before is found again by its code.
    if (apagou && !nulo(atual))
        m_itens->locate(QStringLiteral("CDLANCAMENTO"), atual);
    totaliza();
}

bool RequisicaoItens::postaAtual()
{
    // The open cell is confirmed first, so what was typed reaches the row before it posts.
    if (m_grade)
        m_grade->confirmaCelula();
    if (!m_itens->isEditing())
        return true;
    try {
        m_itens->post();
    } catch (const AbortAction &) {
        // Only a refusal from antesDePostar gives false; any other exception passes through.
        return false;
    }
    return true;
}

void RequisicaoItens::novaLinha()
{
    if (!postaAtual())
        return;
    descartaVazias();
    m_itens->append();
    if (m_grade && m_grade->model())
        m_grade->setCurrentIndex(m_grade->model()->index(m_itens->recNo(), 0));
}

void RequisicaoItens::enter()
{
    if (!m_grade || !m_grade->model())
        return;
    m_grade->confirmaCelula();
    if (m_itens->isEmpty()) {
        novaLinha();
        return;
    }
    const int ultima = m_grade->model()->columnCount() - 1;
    const QModelIndex atual = m_grade->currentIndex();
    const int coluna = atual.isValid() ? atual.column() : m_grade->currentColumn();
    // From the last column Enter opens a new row; otherwise it moves one column right on the same
    // record.
    if (coluna >= ultima)
        novaLinha();
    else
        m_grade->setCurrentIndex(m_grade->model()->index(m_itens->recNo(), coluna + 1));

    // A complete row is worked out and posted; a new empty one is left alone.
    const int p = m_itens->currentPhysRow();
    // After novaLinha the current row is the new empty one, so this check returns and nothing is
    // posted.
    if (p < 0 || nulo(m_itens->valueAt(p, m_itens->fieldIndex(kQuant)))
        || m_itens->valueAt(p, m_itens->fieldIndex(kDescricao)).toString().trimmed().isEmpty()
        || dinheiro(m_itens->valueAt(p, m_itens->fieldIndex(kUnit))) <= Money())
        return;
    if (!m_itens->isEditing())
        m_itens->edit();
    // VALOR already follows what was typed; a moved entry keeps its exact value.
    if (nulo(m_itens->value(kValor)))
        m_itens->setValue(kValor, QVariant::fromValue(Money::fromCents(
                                      dinheiro(m_itens->value(kUnit)).cents() * m_itens->value(kQuant).toLongLong())));
    if (postaAtual())
        totaliza();
}

bool RequisicaoItens::copiaCabecalho()
{
    if (!postaAtual())
        return false;
    const QDate data = m_cab->value(QStringLiteral("DATA")).toDate();
    // Items are re-posted one by one, and the sweep each post schedules runs only later, so no row
    // disappears under this loop. The first refused post stops it with false, leaving the earlier
    // rows already rewritten.
    for (int r = 0; r < m_itens->recordCount(); ++r) {
        m_itens->setRecNo(r);
        m_itens->edit();
        for (const char *campo : {"CDAUTORIZACAO", "CDSETOR", "CDATIVIDADE", "CDRECURSO", "CDBENEFICIARIO",
                                  "CDFORNECEDOR", "DATA"}) {
            const QString nome = QString::fromLatin1(campo);
            m_itens->setValue(nome, m_cab->value(nome));
        }
        m_itens->setValue(QStringLiteral("DTSALDO"), inicioDoMes(data));
        m_itens->setValue(QStringLiteral("OBS"), m_cab->value(QStringLiteral("AUTORIZACAO")));
        m_itens->setValue(QStringLiteral("CDUSUARIO"), gCodUsuario);
        if (!postaAtual())
            return false;
    }
    return true;
}

void RequisicaoItens::apagaAtual()
{
    if (m_itens->isEmpty())
        return;
    m_itens->deleteRecord();
    totaliza();
}
