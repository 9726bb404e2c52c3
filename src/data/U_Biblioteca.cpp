/*
 * Shared helpers for the screens' datasets: writing pending changes behind one integrity warning,
 * S/N row marking, grid title-click search and sort, navigation buttons, month arithmetic and
 * decimal-comma numbers. The write helpers are where the others end: marcaFlag and
 * aplicaAosMarcados edit and post rows, then pass the dataset to aplicaAtualizacoes. Search works
 * as a pair with the screen's remembered column. tituloClick checks the column with
 * campoPesquisavel and filters through aplicaFiltro, which stores the column in campoBusca. A
 * second click on that column goes back to the base filter.
 */
#include "data/U_Biblioteca.h"

#include "platform/ClientDataSet.h"
#include "platform/Db.h"
#include "platform/DbGrid.h"
#include "platform/Errors.h"
#include "platform/MessageService.h"

#include <QAbstractButton>
#include <QLabel>

namespace Biblioteca {

QString mensagemIntegridade()
{
    return QStringLiteral(
        "Não foi possível completar a operação!\rVocê está tentando remover ou alterar um registro "
        "que possui relacionamentos com outros registros no Banco de Dados. Por favor, remova "
        "todos os relacionamentos, antes de tentar novamente!");
}

// A refusal, as a not-ok result or a DbError, reaches cancelUpdates, which drops every change
// still pending, including rows posted earlier that were never refused.
bool aplicaAtualizacoes(ClientDataSet &ds)
{
    bool ok = true;
    try {
        ok = ds.applyUpdates().ok();
    } catch (const DbConnectionError &) {
        // Not a refusal: every change stays pending and goes with the next apply.
        throw;
    } catch (const DbError &) {
        // A failure of the write as a whole is a refusal like any other.
        ok = false;
    }
    if (ok)
        return true;
    ds.cancelUpdates();
    Msg::warning(mensagemIntegridade());
    return false;
}

bool aplicaAtualizacoesJuntas(Db &db, const QList<ClientDataSet *> &datasets,
                              const std::function<bool()> &antes)
{
    bool ok = true;
    {
        // The transaction lives only in this block. An early return from antes and a refusal both
        // leave it uncommitted, and the warning below is shown only after tx is out of scope.
        DbTransaction tx(db);
        if (antes && !antes())
            return false;
        try {
            // Datasets with nothing pending are skipped, and the loop continues past a refused
            // one, so ok is false if any dataset failed.
            for (ClientDataSet *ds : datasets)
                if (ds->hasPendingChanges() && !ds->applyUpdates().ok())
                    ok = false;
        } catch (const DbConnectionError &) {
            throw; // not a refusal: everything stays pending
        } catch (const DbError &) {
            ok = false;
        }
        if (ok) {
            tx.commit();
            // markApplied runs only once commit has returned, on every dataset in the list, even
            // those that had nothing pending.
            for (ClientDataSet *ds : datasets)
                ds->markApplied();
            return true;
        }
    }
    Msg::warning(mensagemIntegridade());
    return false;
}

bool estaEditando(const ClientDataSet &ds) { return ds.isEditing(); }

bool marcaFlag(ClientDataSet &ds, const QString &campo, const QString &valor)
{
    // With no current row nothing is edited, and false comes back without a message.
    if (ds.isEmpty())
        return false;
    ds.edit();
    ds.setValue(campo, valor);
    ds.post();
    return aplicaAtualizacoes(ds);
}

bool marcaFlagPendente(ClientDataSet &ds, const QString &campo, const QString &valor)
{
    if (ds.isEmpty())
        return false;
    ds.edit();
    ds.setValue(campo, valor);
    ds.post();
    // True only means the row was posted in memory; a refusal is reported by whichever later call
    // applies the dataset.
    return true;
}

bool aplicaAosMarcados(ClientDataSet &ds, const QString &campoFlag,
                       const std::function<void(ClientDataSet &)> &altera)
{
    // campoFlag must name a field of ds. Marked rows are collected first, so unmarking and
    // re-sorting during the edits cannot change which rows are visited.
    const int flag = ds.fieldByName(campoFlag)->index();
    std::vector<int> marcadas;
    ds.forEachRow([&](int phys) {
        if (ds.valueAt(phys, flag).toString().trimmed() == QLatin1String("S"))
            marcadas.push_back(phys);
    });
    const int antes = ds.currentPhysRow();
    // Rows are found again by their physical place: an edit may move them in the view.
    const auto vaiPara = [&ds](int phys) {
        // Linear scan of the current view. Example: with marked physical rows 3 and 7, if editing
        // row 3 moves it in the view, row 7 is still found by matching physRow(r) == 7.
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.physRow(r) == phys) {
                ds.setRecNo(r);
                return true;
            }
        return false;
    };
    for (int phys : marcadas) {
        if (!vaiPara(phys))
            continue;
        ds.edit();
        altera(ds);
        ds.setValue(campoFlag, QStringLiteral("N"));
        ds.post();
    }
    const bool ok = aplicaAtualizacoes(ds);
    // A negative antes means there was no current row. If the old row has left the view, the
    // cursor falls back to the first row.
    if (antes >= 0 && !vaiPara(antes) && !ds.isEmpty())
        ds.first();
    return ok;
}

void mensagemCampoObrigatorio(const QString &texto)
{
    Msg::information(QStringLiteral("Peencha os campos! (") + texto + QStringLiteral(")"));
}

bool campoPesquisavel(const QString &campo, const ClientDataSet &, const DbGrid &grid)
{
    // Example: the title "ATIVIDADE *" passes and "GRUPO" gets the warning; the test is on the
    // grid's title, not on the field.
    if (grid.columnTitle(campo).endsWith(QLatin1Char('*')))
        return true;
    Msg::warning(QStringLiteral("Não é possivel localizar por este dado!\r\rEscolha um campo marcado com [*]"));
    return false;
}

void ordenaPorCampo(const QString &campo, ClientDataSet &ds)
{
    // Only an existing field whose kind is not Data is refused here; a name the dataset does not
    // know still goes to setIndexFieldNames.
    if (const Field *f = ds.findField(campo); f && f->kind() != FieldKind::Data) {
        Msg::warning(QStringLiteral("Não é possível ordenar por esta Coluna!"));
        return;
    }
    try {
        ds.setIndexFieldNames(campo);
    } catch (const std::exception &) {
        // A column the dataset cannot sort by simply stays in its order.
    }
}

void aplicaFiltro(ClientDataSet &ds, const QString &campo, const QString &valor, const DbGrid &grid,
                  QLabel *painel, QString &campoBusca, const QString &captionBase,
                  const QString &filtroBase)
{
    // campo must be a field of ds. A string longer than one character uses like, with valor
    // quoted. Anything else uses =, with valor inserted as it is, so its quoting must already be
    // in it. Example: NOME with "JOAO%" gives "( NOME like 'JOAO%' )".
    const Field *f = ds.fieldByName(campo);
    QString condicao;
    // A lookup text without a declared size is still a name, not an S/N flag.
    if (f->type() == FieldType::String && f->size() != 1)
        condicao = QStringLiteral("( ") + campo + QStringLiteral(" ") + QStringLiteral("like")
                   + QStringLiteral(" ") + QStringLiteral("'") + valor + QStringLiteral("'")
                   + QStringLiteral(" )");
    else
        condicao = QStringLiteral("( ") + campo + QStringLiteral(" = ") + QStringLiteral(" ") + valor
                   + QStringLiteral(" )");

    QString titulo = grid.columnTitle(campo);
    titulo.remove(QLatin1Char('*'));
    QString mostrado = valor;
    // The caption drops every '%': title "ATIVIDADE *" with "JOAO%" reads "( ATIVIDADE  =  JOAO
    // )".
    mostrado.remove(QLatin1Char('%'));
    // The search doubles a typed quote for the filter; the caption shows what was typed.
    if (f->type() == FieldType::String)
        mostrado.replace(QStringLiteral("''"), QStringLiteral("'"));
    const QString caption = QStringLiteral("( ") + titulo + QStringLiteral("  =  ") + mostrado + QStringLiteral(" )");

    QString filtro, novoCaption;
    // A base filter goes first in the filter text, but the new part goes first in the caption,
    // followed by " E " and captionBase.
    if (filtroBase.isEmpty()) {
        filtro = condicao;
        novoCaption = caption;
    } else {
        filtro = filtroBase + QStringLiteral(" and ") + condicao;
        novoCaption = caption + QStringLiteral(" E ") + captionBase;
    }

    ds.setFiltered(false);
    ds.setFilter(filtro);
    ds.setFiltered(true);
    if (painel)
        painel->setText(novoCaption);
    // Storing the column is what makes tituloClick treat the next click on it as a request to
    // clear.
    campoBusca = campo;
}

void tituloClick(ClientDataSet &ds, const QString &campo, QString &campoBusca, const DbGrid &grid,
                 QLabel *painel, const QString &captionBase, const QString &filtroBase)
{
    if (!campoPesquisavel(campo, ds, grid))
        return;
    // The comparison ignores case. A click on another column searches, and a click on the
    // remembered one undoes the search.
    if (campoBusca.compare(campo, Qt::CaseInsensitive) != 0) {
        const Field *f = ds.fieldByName(campo);
        QString titulo = grid.columnTitle(campo);
        titulo.remove(QLatin1Char('*'));
        const QString valor = TFrmDigitaBusca::executa(titulo, f->type(), f->size());
        if (!valor.isEmpty())
            aplicaFiltro(ds, campo, valor, grid, painel, campoBusca, captionBase, filtroBase);
    } else {
        ds.setFilter(filtroBase);
        ds.setFiltered(true);
        campoBusca.clear();
        if (painel)
            painel->setText(captionBase);
    }
    // The sort runs even when the search dialog was cancelled.
    ordenaPorCampo(campo, ds);
}

void botoesNavegacao(QAbstractButton *primeiro, QAbstractButton *anterior, QAbstractButton *proximo,
                     ClientDataSet &ds, const QString &acao, QAbstractButton *ultimo)
{
    if (ds.recordCount() <= 1)
        return;
    const auto habilita = [&](bool voltar, bool avancar) {
        for (QAbstractButton *b : {primeiro, anterior})
            if (b)
                b->setEnabled(voltar);
        for (QAbstractButton *b : {proximo, ultimo})
            if (b)
                b->setEnabled(avancar);
    };
    if (acao == QLatin1String("Primeiro")) {
        if (!ds.bof())
            ds.first();
        habilita(false, true);
    } else if (acao == QLatin1String("Anterior")) {
        if (!ds.bof())
            ds.prior();
        if (ds.bof())
            habilita(false, true);
        else
            habilita(true, true);
    } else if (acao == QLatin1String("Proximo")) {
        if (!ds.eof())
            ds.next();
        if (ds.eof())
            habilita(true, false);
        else
            habilita(true, true);
    } else if (acao == QLatin1String("Ultimo")) {
        if (!ds.eof())
            ds.last();
        habilita(true, false);
    } else if (acao == QLatin1String("Scroll")) {
        if (ds.bof())
            habilita(false, true);
        else if (ds.eof())
            habilita(true, false);
        else
            habilita(true, true);
    }
}

QString nomeMes(const QDate &data)
{
    static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                        "Maio",    "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",  "Novembro", "Dezembro"};
    if (!data.isValid())
        return {};
    return QString::fromUtf8(nomes[data.month() - 1]);
}

int anoDe(const QDate &data) { return data.year(); }

int ultimoDiaMes(int mes, int ano)
{
    // Example: mes 2 and ano 2024 give 1 March minus one day, which is 29. Mes 12 rolls over to 1
    // January of ano + 1 and gives 31.
    const QDate proximo = mes == 12 ? QDate(ano + 1, 1, 1) : QDate(ano, mes + 1, 1);
    return proximo.addDays(-1).day();
}

namespace {

QString comVirgula(QString s)
{
    // In the 'f' format there is no grouping, so the only '.' is the decimal point. The padding
    // only touches short results: 5 with 0 decimals becomes " 5".
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s.rightJustified(2, QLatin1Char(' '));
}

} // namespace

QString numeroParaTexto(int decimais, double numero)
{
    return comVirgula(QString::number(numero, 'f', decimais));
}

QString numeroParaTexto(int decimais, const Money &valor)
{
    // Fewer decimals than cents round the way the double form does.
    if (decimais < 2)
        return numeroParaTexto(decimais, valor.toDouble());
    const qint64 cents = valor.cents();
    // Padding to three digits keeps at least one integer digit: 5 cents gives "005", which becomes
    // "0.05". Likewise, 123456 cents with 4 decimals gives "1234.5600".
    const QString digits = QString::number(cents < 0 ? -cents : cents).rightJustified(3, QLatin1Char('0'));
    QString text = digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2)
                   + QString(decimais - 2, QLatin1Char('0'));
    // The sign is added after the digits are built, so -5 cents gives "-0,05".
    if (cents < 0)
        text.prepend(QLatin1Char('-'));
    return comVirgula(text);
}

} // namespace Biblioteca
