/*
 * Builds and previews the printed purchase requisition sheet. FolhaRequisicao::de gathers the
 * heading texts from the requisition's current row, the company record held by Shell and the
 * session sector name. FolhaTalao::definicao lays these out on A4 in four bands: the heading and
 * framed boxes in the title, column titles that repeat on each page, one ruled row per item, and
 * the total with the signature box. imprime reads the company city to pick the heading style and
 * hands the sheet to one of the two mostra functions. Each mostra runs the layout over the item
 * rows and opens the preview.
 */
#include "movements/UImpFolhaTalao.h"

#include "data/Shell.h"
#include "movements/UImpFolhaTalaoTremal.h"
#include "platform/ClientDataSet.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreviewDialog.h"
#include "shell/Sessao.h"

namespace {

constexpr double kLargura = 200; // A4 less the 5 mm margins
const Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Returns empty text when the field is absent or null, so a missing column prints a blank instead
// of throwing as fieldByName would.
QString texto(const ClientDataSet &ds, const char *campo)
{
    const Field *f = ds.findField(QString::fromLatin1(campo));
    return f && !f->isNull() ? f->value().toString() : QString();
}

// A caption in bold and its value after it.
void rotulo(ReportBand &b, double x, double y, double wRotulo, double wValor, const QString &caption,
            const QString &valor)
{
    // Caption and value sit side by side in 5 mm cells, with the value starting where the caption
    // ends. For example, x 140 with widths 10 and 48 gives a caption at 140–150 and a value at
    // 150–198.
    b.add(ReportElement::label({x, y, wRotulo, 5}, caption, ReportFont::of(9, true), kEsquerda));
    b.add(ReportElement::label({x + wRotulo, y, wValor, 5}, valor, ReportFont::of(9), kEsquerda));
}

// The heading block at the left; returns its height.
double cabecalho(ReportBand &b, const FolhaRequisicao &f, FolhaTalao::Cabecalho tipo)
{
    // The banner heading is a 135 mm framed box: the picture fills the left 60 mm, and the three
    // text lines are centred in the 72 mm to its right.
    if (tipo == FolhaTalao::Cabecalho::Faixa) {
        constexpr double h = 28;
        b.add(ReportElement::frame({0, 0, 135, h}));
        b.add(ReportElement::picture({1, 1, 60, h - 2}, f.emblema, false));
        // A long name takes two lines rather than losing its end.
        b.add(ReportElement::label({62, 1, 72, 11}, f.municipio, ReportFont::of(11, true), Qt::AlignCenter))
            .wordWrap = true;
        b.add(ReportElement::label({62, 13, 72, 5}, QStringLiteral("Secretaria Municipal de "),
                                   ReportFont::of(10), Qt::AlignCenter));
        b.add(ReportElement::label({62, 19, 72, 5}, f.secretaria, ReportFont::of(10, true), Qt::AlignCenter));
        return h;
    }
    // The coat-of-arms heading is 8 mm taller and has no frame. The fixed caption is right-aligned
    // up to x 74 and the sector name is left-aligned from x 74, so the two read as one centred
    // line.
    constexpr double h = 36;
    b.add(ReportElement::picture({0, 0, 26, h - 2}, f.emblema, true, Qt::AlignLeft | Qt::AlignTop));
    b.add(ReportElement::label({28, 1, 107, 17}, f.municipio, ReportFont::of(16, true), Qt::AlignCenter)).wordWrap =
        true;
    b.add(ReportElement::label({28, 21, 46, 6}, QStringLiteral("Secretaria Municipal de "), ReportFont::of(11),
                               kDireita));
    b.add(ReportElement::label({74, 21, 61, 6}, f.secretaria, ReportFont::of(11, true), kEsquerda));
    return h;
}

} // namespace

// The sector name always comes from gNomeSetor. The municipality name and the emblem are filled
// only when Shell has an open, non-empty company record; otherwise they stay empty and a null
// image prints nothing.
FolhaRequisicao FolhaRequisicao::de(const ClientDataSet &cab)
{
    FolhaRequisicao f;
    f.secretaria = gNomeSetor;
    if (Shell *shell = Shell::instance(); shell && shell->empresa() && shell->empresa()->isOpen()
                                          && !shell->empresa()->isEmpty()) {
        const ClientDataSet &e = *shell->empresa();
        f.municipio = texto(e, "NOME");
        if (const Field *foto = e.findField(QStringLiteral("FOTO")); foto && !foto->isNull())
            f.emblema = QImage::fromData(foto->value().toByteArray());
    }
    // With no current requisition row, the sheet carries only the heading texts.
    if (cab.isEmpty())
        return f;
    f.numero = texto(cab, "NUMAUTO");
    f.data = ReportFormat::date(cab.value(QStringLiteral("DATA")).toDate());
    f.fornecedor = texto(cab, "Fornecedor");
    f.endereco = texto(cab, "Endereco");
    f.cidade = texto(cab, "Cidade");
    f.uf = texto(cab, "Uf");
    f.beneficiario = texto(cab, "Beneficiario");
    // Unlike the texto calls, fieldByName throws when the row has no TOTAL field.
    f.total = cab.fieldByName(QStringLiteral("TOTAL"))->asMoney().toCurrencyText();
    return f;
}

namespace FolhaTalao {

Cabecalho cabecalhoDe(const QString &cidadeMunicipio)
{
    // The comparison is exact and case-sensitive; an empty city, or one that differs only in case,
    // gets the banner.
    return cidadeMunicipio == QLatin1String("TREMAL") ? Cabecalho::Brasao : Cabecalho::Faixa;
}

ReportDefinition definicao(const FolhaRequisicao &f, Cabecalho tipo)
{
    ReportDefinition def;
    def.title = QStringLiteral("Requisição de Compras ") + f.numero;
    def.marginsMm = QMarginsF(5, 5, 5, 5);

    ReportBand &titulo = def.band(BandType::Title);
    // Every later position depends on the heading height: 28 mm for the banner and 36 mm for the
    // coat of arms.
    const double h = cabecalho(titulo, f, tipo);
    titulo.add(ReportElement::frame({137, 0, 63, h}));
    titulo.add(ReportElement::label({137, 1, 63, 7}, QStringLiteral("REQUISIÇÃO DE"), ReportFont::of(14, true),
                                    Qt::AlignCenter));
    titulo.add(ReportElement::label({137, 8, 63, 7}, QStringLiteral("COMPRAS"), ReportFont::of(14, true),
                                    Qt::AlignCenter));
    // The number and date lines are placed up from the heading's bottom edge. With the banner (h
    // 28) they fall at y 16 and 21.5; with the coat of arms (h 36) they fall at 24 and 29.5.
    rotulo(titulo, 140, h - 12, 10, 48, QStringLiteral("Nº: "), f.numero);
    rotulo(titulo, 140, h - 6.5, 10, 48, QStringLiteral("Data:"), f.data);

    // The boxes stack with 2 mm gaps. For the banner: supplier box at 30 (17 high), addressee box
    // at 49 (7 high), notice box at 58 (8 high).
    double y = h + 2;
    titulo.add(ReportElement::frame({0, y, kLargura, 17}));
    rotulo(titulo, 2, y + 1, 24, 172, QStringLiteral("Fornecedor: "), f.fornecedor);
    rotulo(titulo, 2, y + 6, 24, 172, QStringLiteral("Endereço: "), f.endereco);
    rotulo(titulo, 2, y + 11, 24, 110, QStringLiteral("Cidade: "), f.cidade);
    rotulo(titulo, 140, y + 11, 10, 20, QStringLiteral("UF: "), f.uf);
    y += 19;
    titulo.add(ReportElement::frame({0, y, kLargura, 7}));
    rotulo(titulo, 2, y + 1, 24, 72, QStringLiteral("Atenção de: "), f.secretaria);
    rotulo(titulo, 100, y + 1, 12, 86, QStringLiteral("Para: "), f.beneficiario);
    y += 9;
    titulo.add(ReportElement::frame({0, y, kLargura, 8}));
    titulo.add(ReportElement::label({2, y + 1.5, 196, 5},
                                    QStringLiteral("Pela presente, autorizamos fornecer nas condições indicadas, as "
                                                   "mercadorias abaixo relacionadas."),
                                    ReportFont::of(9), kEsquerda));
    // The title band ends 2 mm below the notice box: 68 mm with the banner and 76 mm with the coat
    // of arms.
    titulo.heightMm = y + 10;

    // Item table: its framed titles on every page, then one ruled row per item.
    const double x[] = {0, 20, 140, 170, kLargura};
    ReportBand &colunas = def.band(BandType::ColumnHeader);
    colunas.heightMm = 6;
    const QString titulos[] = {QStringLiteral("QUANT."), QStringLiteral("DESCRIMINAÇÃO"),
                               QStringLiteral("UNITÁRIO"), QStringLiteral("TOTAL")};
    // Each of the four header cells is a frame with a centred bold title inside the same
    // rectangle.
    for (int i = 0; i < 4; ++i) {
        colunas.add(ReportElement::frame({x[i], 0, x[i + 1] - x[i], 6}));
        colunas.add(ReportElement::label({x[i], 0, x[i + 1] - x[i], 6}, titulos[i], ReportFont::of(8, true),
                                         Qt::AlignCenter));
    }
    ReportBand &linha = def.band(BandType::Detail);
    linha.heightMm = 5;
    const ReportFont fonte = ReportFont::of(8);
    // Detail values are inset 1–2 mm from the column borders so the text does not touch the rules.
    linha.add(ReportElement::field({1, 0, 18, 5}, QStringLiteral("QUANT"), ValueFormat::Integer, fonte, kDireita));
    linha.add(ReportElement::field({22, 0, 117, 5}, QStringLiteral("DESCRICAO"), ValueFormat::AsIs, fonte, kEsquerda));
    linha.add(ReportElement::field({141, 0, 28, 5}, QStringLiteral("VALUNIT"), ValueFormat::Currency, fonte, kDireita));
    linha.add(ReportElement::field({171, 0, 28, 5}, QStringLiteral("VALOR"), ValueFormat::Currency, fonte, kDireita));
    // Vertical rules at the five borders plus a line at the band's 5 mm bottom close each item row
    // into a grid.
    linha.addRules({x[0], x[1], x[2], x[3], x[4]});
    linha.add(ReportElement::hLine(0, 5, kLargura));

    // The 48 mm summary holds the total box at 2–9 mm, the signature frame at 12–40 mm and the
    // small footer line at 43 mm.
    ReportBand &fim = def.band(BandType::Summary);
    fim.heightMm = 48;
    fim.add(ReportElement::frame({0, 2, kLargura, 7}));
    fim.add(ReportElement::label({100, 3, 68, 5}, QStringLiteral("TOTAL GERAL:  "), ReportFont::of(10, true), kDireita));
    // This total is the currency text prepared in FolhaRequisicao::de from the header row, not a
    // sum of the printed item rows.
    fim.add(ReportElement::label({170, 3, 29, 5}, f.total, ReportFont::of(10, true), kDireita));
    fim.add(ReportElement::frame({0, 12, kLargura, 28}));
    fim.add(ReportElement::label({0, 14, kLargura, 6}, QStringLiteral("ATENCIOSAMENTE"), ReportFont::of(10, true),
                                 Qt::AlignCenter));
    fim.add(ReportElement::label({0, 30, kLargura, 6}, QStringLiteral("__________________________________________"),
                                 ReportFont::of(10), Qt::AlignCenter));
    fim.add(ReportElement::label({0, 43, 140, 4},
                                 QStringLiteral("Tarvo - Controle de Gastos Municipais - Quantera Sistemas"),
                                 ReportFont::of(6), kEsquerda));
    return def;
}

// The city is read directly from the company record, separately from FolhaRequisicao::de, and
// stays empty when there is none. An empty city leads to the banner layout.
void imprime(const ClientDataSet &cabecalho, const ClientDataSet &itens, QWidget *parent, const QDateTime &agora)
{
    QString cidade;
    if (Shell *shell = Shell::instance(); shell && shell->empresa() && shell->empresa()->isOpen()
                                          && !shell->empresa()->isEmpty())
        cidade = texto(*shell->empresa(), "CIDADE");
    const FolhaRequisicao f = FolhaRequisicao::de(cabecalho);
    if (cabecalhoDe(cidade) == Cabecalho::Brasao)
        TFrmImpFolhaTalaoTremal::mostra(f, itens, parent, agora);
    else
        TFrmImpFolhaTalao::mostra(f, itens, parent, agora);
}

} // namespace FolhaTalao

namespace TFrmImpFolhaTalao {

// Fixes the banner heading on the shared layout.
ReportDefinition definicao(const FolhaRequisicao &f)
{
    return FolhaTalao::definicao(f, FolhaTalao::Cabecalho::Faixa);
}

void mostra(const FolhaRequisicao &f, const ClientDataSet &itens, QWidget *parent, const QDateTime &agora)
{
    // Each row of itens becomes one detail band. agora is passed to the layout engine along with
    // the definition.
    const ReportDocument doc = ReportLayout::run(definicao(f), DataSetRowSource(itens), agora);
    ReportPreviewDialog::preview(doc, parent);
}

} // namespace TFrmImpFolhaTalao
