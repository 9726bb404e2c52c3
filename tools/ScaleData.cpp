/*
 * Fills an accounting database with a large, repeatable synthetic workload for five secretariats
 * over the months from firstDay to lastDay. build first checks the text tables, then calls
 * DemoData::seedMinimum and writeMasters. writeMasters inserts users, suppliers, resources,
 * activity groups, activities and beneficiaries with consecutive codes, and records each
 * secretariat's code range in a Masters value. monthBlock turns those ranges into one EXECUTE
 * BLOCK script with placeholders, and build runs it once per month with that month's seed and row
 * counts. Finally, build recomputes activity limits and index statistics and checks the entry
 * count.
 */
#include "ScaleData.h"

#include "DemoData.h"

#include "platform/Errors.h"
#include "platform/Money.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <vector>

namespace ScaleData {

// The first month is firstDay().addMonths(0), so its day must be the first: the SQL draws days as
// MES plus 0..DIAS-1.
QDate firstDay()
{
    return QDate(2020, 1, 1);
}
// build reads only its year, which gives (2024 - 2020 + 1) * 12 = 60 months together with
// firstDay.
QDate lastDay()
{
    return QDate(2024, 12, 31);
}

namespace {

// Target count of LANCAMENTO rows over all months, requisition items included; build throws if the
// final count differs.
constexpr int kEntries = 1000000;
// AUTORIZACAO headers over all months, split by share in build; each header also writes 1 to 11 of
// the entries.
constexpr int kRequisitions = 20000;
// LANCAMENTOCREDITO rows over all months, written after each month's entries.
constexpr int kCredits = 50000;
// plans() must hold exactly this many secretariats, and perSetor and setorOfR emit one SQL branch
// per secretariat, coded 1 to kSetores.
constexpr int kSetores = 5;

// Texts of one kind, written as "A|B|C".
QStringList texts(const char *joined)
{
    // split keeps empty pieces, so a leading '|' gives an empty first text; purchaseNotes relies
    // on that for its "no note" entry.
    return QString::fromUtf8(joined).split(QLatin1Char('|'));
}

// One secretariat: its share of the movements and the size of its master data.
struct SetorPlan
{
    // Written to SETOR.NOME and used in build's error messages.
    const char *nome;
    const char *sigla; // login prefix and requisition text
    // Thousandths of the secretariat draw; the five values add up to 1000. monthBlock turns the
    // first four into cumulative thresholds and gives the rest to the last secretariat.
    int perMille;
    // This count and the next five are the numbers of rows writeMasters writes for the
    // secretariat; each becomes the count of a Range that the SQL draws codes from.
    int suppliers;
    int activities;
    // The ungrouped activities take names from ungroupedActivities by position, so this must not
    // exceed its three texts.
    int ungrouped; // activities without a group, among them
    int resources;
    int beneficiaries;
    int users;
    // Only plain entries read this; requisitions name a beneficiary in a fixed 30% of cases.
    int withBeneficiary;  // % of plain entries naming a beneficiary
    // Its size is the modulus that spreads activities over groups in writeMasters.
    QStringList groups;   // activity groups (short names: they end activity names)
    QStringList headings; // its own spending headings, before the common ones
    QStringList resourceNames;
    // build refuses any other count, because the SQL indexes a secretariat's texts as (S - 1) * 24
    // plus 0..23.
    QStringList purchases; // 24 descriptions of its own
};

// clang-format off
const std::array<SetorPlan, kSetores> &plans()
{
    // Built once, at the first call. The position of each plan fixes its CDSETOR (index + 1) and
    // its place in every CASE S the SQL uses.
    static const std::array<SetorPlan, kSetores> p = {{
        {"ADMINISTRAÇÃO", "ADM", 120, 180, 48, 3, 12, 200, 4, 5,
         texts("GABINETE|RECURSOS HUMANOS|COMPRAS|PATRIMÔNIO|TI|ALMOXARIFADO|FROTA|PROTOCOLO|"
               "JURÍDICO|CONTABILIDADE|TRIBUTAÇÃO|ARQUIVO"),
         texts("INFORMÁTICA|PUBLICIDADE LEGAL|SEGUROS|CAPACITAÇÃO"),
         texts("RECURSO PRÓPRIO|FPM|ICMS|IPVA|ISS"),
         texts("LICENÇA DE SOFTWARE|SISTEMA DE GESTÃO|CERTIFICADO DIGITAL|SEGURO DE VEÍCULO|"
               "SEGURO PREDIAL|CURSO DE CAPACITAÇÃO|ENVELOPE PARDO|PASTA SUSPENSA|CARIMBO|"
               "GRAMPEADOR|CLIPS CX|FITA ADESIVA|PUBLICIDADE LEGAL|EDITAL DE LICITAÇÃO|"
               "CORREIOS SEDEX|MALOTE|RELÓGIO DE PONTO|NOBREAK|SWITCH 24 PORTAS|CABO DE REDE CAT6|"
               "HD EXTERNO 1TB|MONITOR 22 POL|TECLADO E MOUSE|PROJETOR MULTIMÍDIA")},
        {"SAÚDE", "SAUDE", 390, 400, 80, 3, 20, 1000, 6, 45,
         texts("ATENÇÃO BÁSICA|UBS CENTRO|UBS VILA NOVA|UBS ALVORADA|UBS SÃO JOSÉ|PSF RURAL|"
               "PRONTO SOCORRO|HOSPITAL|CAPS|FARMÁCIA BÁSICA|VIGILÂNCIA|SAÚDE BUCAL|TRANSPORTE|"
               "LABORATÓRIO|FISIOTERAPIA|SAÚDE DA MULHER|SAÚDE MENTAL|ENDEMIAS|SAMU|ADMINISTRAÇÃO"),
         texts("MEDICAMENTOS|MAT. HOSPITALAR|EXAMES|MAT. ODONTOLÓGICO|OXIGÊNIO"),
         texts("FUNDO MUNICIPAL DE SAÚDE|SUS - ATENÇÃO BÁSICA|SUS - MÉDIA COMPLEXIDADE|"
               "FARMÁCIA BÁSICA|VIGILÂNCIA EM SAÚDE|RECURSO PRÓPRIO 15%"),
         texts("DIPIRONA 500MG|AMOXICILINA 500MG|PARACETAMOL 750MG|LOSARTANA 50MG|METFORMINA 850MG|"
               "OMEPRAZOL 20MG|INSULINA NPH|SORO FISIOLÓGICO 500ML|LUVA DE PROCEDIMENTO|"
               "SERINGA DESCARTÁVEL 5ML|GAZE ESTÉRIL|ESPARADRAPO|MÁSCARA CIRÚRGICA|HEMOGRAMA COMPLETO|"
               "GLICEMIA|ULTRASSONOGRAFIA|RAIO X TÓRAX|CONSULTA ESPECIALIZADA|OXIGÊNIO MEDICINAL M3|"
               "RESINA ODONTOLÓGICA|ANESTÉSICO ODONTOLÓGICO|REFRIGERADOR DE VACINAS|"
               "TRANSPORTE DE PACIENTE|FRALDA GERIÁTRICA")},
        {"EDUCAÇÃO", "EDUC", 250, 300, 64, 2, 16, 600, 5, 15,
         texts("ENSINO INFANTIL|CRECHE CENTRAL|CRECHE V. NOVA|EMEF CENTRO|EMEF S. JOSÉ|EMEF RURAL|EJA|"
               "MERENDA|TRANSPORTE|ED. ESPECIAL|BIBLIOTECA|ESPORTES|CULTURA|FUNDEB|FORMAÇÃO|"
               "ADMINISTRAÇÃO"),
         texts("MATERIAL DIDÁTICO|MERENDA ESCOLAR|TRANSP. ESCOLAR|UNIFORMES"),
         texts("FUNDEB 70%|FUNDEB 30%|SALÁRIO EDUCAÇÃO|PNAE - MERENDA|PNATE - TRANSPORTE|"
               "RECURSO PRÓPRIO 25%"),
         texts("CADERNO 96 FOLHAS|LÁPIS PRETO|BORRACHA BRANCA|LIVRO DIDÁTICO|LIVRO PARADIDÁTICO|"
               "ARROZ TIPO 1 5KG|FEIJÃO CARIOCA 1KG|LEITE INTEGRAL 1L|CARNE BOVINA KG|"
               "FRANGO CONGELADO KG|BANANA NANICA KG|PÃO FRANCÊS KG|MACARRÃO 500G|ÓLEO DE SOJA 900ML|"
               "FRETE TRANSPORTE ESCOLAR|CARTEIRA ESCOLAR|QUADRO BRANCO|UNIFORME ESCOLAR|"
               "TÊNIS ESCOLAR|MOCHILA ESCOLAR|BOLA DE FUTSAL|MATERIAL DE ARTES|TINTA GUACHE|CARTOLINA")},
        {"OBRAS E SERVIÇOS URBANOS", "OBRAS", 170, 250, 56, 2, 14, 250, 4, 5,
         texts("VIAS URBANAS|ESTRADAS RURAIS|ILUMINAÇÃO|PRÉDIOS|PRAÇAS|LIMPEZA URBANA|CEMITÉRIO|"
               "DRENAGEM|OFICINA|FROTA|ÁGUA E ESGOTO|HABITAÇÃO|PAVIMENTAÇÃO|ADMINISTRAÇÃO"),
         texts("MAT. CONSTRUÇÃO|MATERIAL ELÉTRICO|MASSA ASFÁLTICA|HORA MÁQUINA"),
         texts("RECURSO PRÓPRIO|CIDE COMBUSTÍVEIS|FINISA|CONVÊNIO DER"),
         texts("CIMENTO CP II 50KG|AREIA MÉDIA M3|PEDRA BRITADA M3|TIJOLO BAIANO MILHEIRO|VERGALHÃO 3/8|"
               "TUBO PVC 100MM|MASSA ASFÁLTICA TON|EMULSÃO ASFÁLTICA|CASCALHO M3|MANILHA DE CONCRETO|"
               "LÂMPADA VAPOR SÓDIO|REATOR 250W|RELÉ FOTOELÉTRICO|FIO FLEXÍVEL 2,5MM|POSTE DE CONCRETO|"
               "TINTA LÁTEX 18L|CAL HIDRATADA|HORA MÁQUINA MOTONIVELADORA|HORA RETROESCAVADEIRA|"
               "LOCAÇÃO DE CAMINHÃO|COLETA DE ENTULHO|ROÇADA DE ÁREAS|PLACA DE SINALIZAÇÃO|"
               "MEIO-FIO METRO")},
        {"ASSISTÊNCIA SOCIAL", "SOCIAL", 70, 110, 40, 3, 10, 900, 3, 85,
         texts("CRAS|CREAS|BENEF. EVENTUAIS|BOLSA FAMÍLIA|IDOSO|CRIANÇA|CONSELHO TUTELAR|ABRIGO|"
               "HABITAÇÃO SOCIAL|ADMINISTRAÇÃO"),
         texts("CESTAS BÁSICAS|AUXÍLIO FUNERAL|AUXÍLIO ALUGUEL|ENXOVAL"),
         texts("FUNDO MUN. ASSISTÊNCIA SOCIAL|BLOCO PROTEÇÃO BÁSICA|BLOCO PROTEÇÃO ESPECIAL|"
               "IGD BOLSA FAMÍLIA|RECURSO PRÓPRIO"),
         texts("CESTA BÁSICA|URNA FUNERÁRIA|SERVIÇO FUNERÁRIO|ALUGUEL SOCIAL|ENXOVAL DE BEBÊ|"
               "COLCHÃO SOLTEIRO|COBERTOR|ÓCULOS DE GRAU|PRÓTESE DENTÁRIA|FRALDA INFANTIL|LEITE EM PÓ|"
               "PASSAGEM INTERMUNICIPAL|FOTO 3X4|SEGUNDA VIA DOCUMENTO|KIT HIGIENE|"
               "OFICINA DE ARTESANATO|LANCHE PARA GRUPOS|BOTIJÃO DE GÁS|MATERIAL PARA OFICINA|"
               "ATIVIDADE DO IDOSO|PASSEIO CULTURAL|CADEIRA DE RODAS|MULETA|BENGALA")},
    }};
    return p;
}

// Appended after each secretariat's own headings when activity names are built.
const QStringList &commonHeadings()
{
    static const QStringList h = texts(
        "MATERIAL DE CONSUMO|COMBUSTÍVEIS|SERVIÇOS TERCEIROS|MANUT. DE VEÍCULOS|MATERIAL PERMANENTE|"
        "MATERIAL DE LIMPEZA|GÊNEROS ALIMENTÍCIOS|MATERIAL GRÁFICO|DIÁRIAS|LOCAÇÕES|ENERGIA E ÁGUA|"
        "TELEFONIA");
    return h;
}

// Names the last `ungrouped` activities of a secretariat, taken in order from the first text.
const QStringList &ungroupedActivities()
{
    static const QStringList a = texts("DESPESAS DIVERSAS|RESTOS A PAGAR|SUPRIMENTO DE FUNDOS");
    return a;
}

// Descriptions every secretariat buys.
const QStringList &commonPurchases()
{
    // Chosen on even draws in the SQL with MOD(R / 2, size); this list has 40 texts.
    static const QStringList p = texts(
        "PAPEL A4 RESMA|CANETA ESFEROGRÁFICA|TONER IMPRESSORA|CARTUCHO DE TINTA|GASOLINA COMUM|"
        "ÓLEO DIESEL S10|ETANOL|ÓLEO LUBRIFICANTE|PNEU 175/70 R14|BATERIA 60AH|PASTILHA DE FREIO|"
        "REVISÃO DE VEÍCULO|ÁGUA MINERAL 20L|CAFÉ EM PÓ 500G|AÇÚCAR CRISTAL 5KG|DETERGENTE NEUTRO|"
        "DESINFETANTE 5L|PAPEL HIGIÊNICO|SACO DE LIXO 100L|ÁLCOOL 70%|CONTA DE ENERGIA|CONTA DE ÁGUA|"
        "TELEFONIA FIXA|INTERNET LINK DEDICADO|LOCAÇÃO DE IMPRESSORAS|ALUGUEL DE IMÓVEL|"
        "DIÁRIA DE VIAGEM|PASSAGEM RODOVIÁRIA|PUBLICAÇÃO DIÁRIO OFICIAL|CÓPIAS E ENCADERNAÇÃO|"
        "CADEIRA GIRATÓRIA|MESA DE ESCRITÓRIO|ARMÁRIO DE AÇO|AR CONDICIONADO 12000 BTU|"
        "MICROCOMPUTADOR|NOTEBOOK|ESTABILIZADOR|LÂMPADA LED 20W|RECARGA DE EXTINTOR|MANUTENÇÃO PREDIAL");
    return p;
}

// What follows a description (the first is nothing); with the purchases above they make a
// few thousand texts.
const QStringList &purchaseNotes()
{
    // The longest note, "- ATA REG. PREÇOS", has 17 characters; with the separating space it gives
    // the 18 that build adds to each description's length.
    static const QStringList n = texts(
        "|- REPOSIÇÃO|- URGENTE|CONF. PEDIDO|CONF. EMPENHO|- 1ª PARCELA|- 2ª PARCELA|- SALDO|"
        "- COMPLEMENTO|REF. JANEIRO|REF. FEVEREIRO|REF. MARÇO|REF. ABRIL|REF. MAIO|REF. JUNHO|"
        "REF. JULHO|REF. AGOSTO|REF. SETEMBRO|REF. OUTUBRO|REF. NOVEMBRO|REF. DEZEMBRO|- LOTE 1|"
        "- LOTE 2|- ADITIVO|- EMERGENCIAL|- CONTRATO|- ATA REG. PREÇOS|- DISPENSA|- CONVÊNIO|"
        "- CONTRAPARTIDA");
    return n;
}

// personName takes one of these and two surnames, with possible repeats such as "DA SILVA DA
// SILVA".
const QStringList &firstNames()
{
    static const QStringList n = texts(
        "JOÃO|MARIA|JOSÉ|ANA|FRANCISCO|ANTÔNIA|CARLOS|FRANCISCA|PAULO|ADRIANA|LUCAS|JULIANA|MÁRCIO|"
        "CONCEIÇÃO|SEBASTIÃO|BEATRIZ|PEDRO|LUCIANA|RAIMUNDO|APARECIDA");
    return n;
}

const QStringList &lastNames()
{
    static const QStringList n = texts(
        "DA SILVA|DOS SANTOS|OLIVEIRA|SOUZA|RODRIGUES|FERREIRA|ALVES|PEREIRA|LIMA|GONÇALVES|RIBEIRO|"
        "CONCEIÇÃO|ARAÚJO|MENDES|BARBOSA|CARVALHO");
    return n;
}

// Company names are one prefix, one trade name and one suffix from these three lists.
const QStringList &tradePrefixes()
{
    static const QStringList p = texts(
        "COMERCIAL|DISTRIBUIDORA|AUTO POSTO|DROGARIA|MAT. DE CONSTRUÇÃO|PAPELARIA|SUPERMERCADO|"
        "CONSTRUTORA|INFORMÁTICA|TRANSPORTES|LABORATÓRIO|GRÁFICA|ELÉTRICA|AUTO PEÇAS|MERCEARIA|"
        "PANIFICADORA|CLÍNICA|FARMÁCIA|FERRAGENS|MADEIREIRA");
    return p;
}

const QStringList &tradeNames()
{
    static const QStringList n = texts(
        "SÃO JOÃO|SANTA CLARA|BOA VISTA|DO OESTE|PAULISTA|CENTRAL|NOVA ERA|IDEAL|PROGRESSO|UNIÃO|"
        "AVENIDA|BRASIL|SÃO JOSÉ|BOM JESUS|PRIMAVERA|ALIANÇA|REAL|ESTRELA|SÃO FRANCISCO|TRÊS IRMÃOS|"
        "VALE VERDE|PIONEIRA|MODELO|CIDADE");
    return n;
}

const QStringList &companySuffixes()
{
    static const QStringList s = texts("LTDA|LTDA ME|EIRELI|ME|EPP|S/A");
    return s;
}

// City and state pair, copied into CIDADE and UF.
struct Place
{
    const char *city;
    const char *uf;
};

// Most suppliers and beneficiaries are from the town itself.
const std::vector<Place> &places()
{
    // The first three of the 15 places are the same town, so a uniform pick lands there 1 time in
    // 5.
    static const std::vector<Place> p = {
        {"SANTA CLARA DO OESTE", "SP"}, {"SANTA CLARA DO OESTE", "SP"}, {"SANTA CLARA DO OESTE", "SP"},
        {"SÃO JOSÉ DO RIO PRETO", "SP"}, {"JALES", "SP"}, {"FERNANDÓPOLIS", "SP"}, {"ARAÇATUBA", "SP"},
        {"TRÊS LAGOAS", "MS"}, {"UBERLÂNDIA", "MG"}, {"CAMPO GRANDE", "MS"}, {"RIBEIRÃO PRETO", "SP"},
        {"PRESIDENTE PRUDENTE", "SP"}, {"LONDRINA", "PR"}, {"GOIÂNIA", "GO"}, {"SÃO PAULO", "SP"}};
    return p;
}

const QStringList &streets()
{
    static const QStringList s = texts(
        "RUA SETE DE SETEMBRO|AV. BRASIL|RUA TIRADENTES|RUA DOM PEDRO II|AV. JOÃO PESSOA|RUA SÃO PAULO|"
        "RUA DAS PALMEIRAS|AV. DOS ESTUDANTES|RUA RUI BARBOSA|RUA MARECHAL DEODORO|RUA SANTOS DUMONT|"
        "AV. CASTELO BRANCO|RUA DAS FLORES|RUA QUINZE DE NOVEMBRO");
    return s;
}

const QStringList &banks()
{
    static const QStringList b = texts(
        "BANCO DO BRASIL|CAIXA ECONÔMICA FEDERAL|BANCO SANTANDER|BRADESCO|ITAÚ UNIBANCO|SICREDI");
    return b;
}
// clang-format on

template <typename List> const auto &pick(QRandomGenerator &rng, const List &v)
{
    // Uniform index in 0..size-1; the result is a reference into the list.
    return v[int(rng.bounded(quint32(v.size())))];
}

// Each character is drawn on its own, so leading zeros stay, as in "04217".
QString digits(QRandomGenerator &rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + int(rng.bounded(10)));
    return s;
}

// Registration numbers carry valid check digits, so screens that validate them accept them.
QString makeCpf(QRandomGenerator &rng)
{
    // Weights 10..2 and 11..2.
    QString b = digits(rng, 9);
    // Two passes: the first appends the first check digit from the 9 drawn digits, and the second
    // appends the second check digit from all 10.
    for (int k = 0; k < 2; ++k) {
        int sum = 0;
        for (int i = 0; i < b.size(); ++i)
            sum += (b.at(i).unicode() - '0') * (b.size() + 1 - i);
        const int r = sum % 11;
        // A remainder below 2 gives 0, otherwise 11 - r: a sum of 254 leaves 1 and gives '0', and
        // a sum of 250 leaves 8 and gives '3'.
        b += QString::number(r < 2 ? 0 : 11 - r);
    }
    // Lays out the 11 digits as ddd.ddd.ddd-dd.
    return QStringLiteral("%1.%2.%3-%4").arg(b.mid(0, 3), b.mid(3, 3), b.mid(6, 3), b.mid(9, 2));
}

QString makeCnpj(QRandomGenerator &rng)
{
    // Weights 5..2,9..2 and 6..2,9..2.
    QString b = digits(rng, 8) + QStringLiteral("0001");
    // The base is 8 drawn digits plus "0001", so 12 digits; each pass appends one check digit.
    for (int k = 0; k < 2; ++k) {
        int sum = 0;
        int w = 5 + k;
        for (int i = 0; i < b.size(); ++i) {
            sum += (b.at(i).unicode() - '0') * w;
            // The weight runs down to 2 and then wraps to 9. The first pass starts at 5 and covers
            // 12 digits (5,4,3,2,9..2); the second starts at 6 and covers 13.
            w = w == 2 ? 9 : w - 1;
        }
        const int r = sum % 11;
        b += QString::number(r < 2 ? 0 : 11 - r);
    }
    // Lays out the 14 digits as dd.ddd.ddd/0001-dd.
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(b.mid(0, 2), b.mid(2, 3), b.mid(5, 3), b.mid(8, 4), b.mid(12, 2));
}

QString makeRg(QRandomGenerator &rng)
{
    // Nine drawn digits in a dd.ddd.ddd-d pattern; no check digit is computed.
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits(rng, 2), digits(rng, 3), digits(rng, 3), digits(rng, 1));
}

QString personName(QRandomGenerator &rng)
{
    return QStringLiteral("%1 %2 %3")
        .arg(pick(rng, firstNames()), pick(rng, lastNames()), pick(rng, lastNames()));
}

QString address(QRandomGenerator &rng)
{
    // The house number is drawn in 10..2999, since bounded excludes the upper limit.
    return QStringLiteral("%1, %2").arg(pick(rng, streets())).arg(rng.bounded(10, 3000));
}

QVariant money(qint64 cents)
{
    // The argument is in cents: money(100000000) stands for 1,000,000.00.
    return QVariant::fromValue(Money::fromCents(cents));
}

// Each column binds to a parameter of the same name. For SETOR this builds "INSERT INTO SETOR
// (CDSETOR,NOME,GASTOTOT) VALUES (:CDSETOR,:NOME,:GASTOTOT)", and exec receives maps keyed by the
// bare column names.
std::unique_ptr<DbStatement> prepareInsert(Db &db, const QString &table, const QStringList &cols)
{
    QStringList marks;
    for (const QString &c : cols)
        marks << QLatin1Char(':') + c;
    return db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

// First code and count of one kind of master row of each secretariat.
struct Range
{
    // Codes first .. first + count - 1 belong to the secretariat.
    int first = 0;
    int count = 0;
};

struct Masters
{
    // Indexed by CDSETOR - 1; monthBlock bakes each array into CASE S expressions, so the SQL
    // draws codes only from the drawn secretariat's range.
    std::array<Range, kSetores> users, suppliers, activities, resources, beneficiaries;
};

// All master rows go in one transaction. Codes keep counting across secretariats, so each
// secretariat owns a contiguous range: suppliers 1..180 go to the first plan and 181..580 to the
// second, for example. Only the users, suppliers, activities, resources and beneficiaries ranges
// are returned; group codes are used only here.
Masters writeMasters(Db &db, QRandomGenerator &rng)
{
    Masters m;
    DbTransaction tx(db);
    // Prepared statements belong to the transaction: they go before it ends.
    {
        // Sets the flag on every GERAL row; the limits that go with it are rewritten at the end of
        // build.
        db.exec(QStringLiteral("UPDATE GERAL SET USA_LIMITE_ATIVIDADE = 'S'"));
        auto setor = prepareInsert(
            db, QStringLiteral("SETOR"),
            {QStringLiteral("CDSETOR"), QStringLiteral("NOME"), QStringLiteral("GASTOTOT")});
        // Secretariat 1 is renamed by an UPDATE rather than inserted, so this only takes effect on
        // a row already present; secretariats 2..5 are inserted.
        db.exec(QStringLiteral("UPDATE SETOR SET NOME = :NOME, GASTOTOT = 0 WHERE CDSETOR = 1"),
                {{QStringLiteral("NOME"), QString::fromUtf8(plans()[0].nome)}});
        for (int s = 1; s < kSetores; ++s)
            setor->exec({{QStringLiteral("CDSETOR"), s + 1},
                         {QStringLiteral("NOME"), QString::fromUtf8(plans()[size_t(s)].nome)},
                         {QStringLiteral("GASTOTOT"), money(0)}});

        // Operators see what the administrators see; the menu rows are copied from group 1.
        db.exec(QStringLiteral(
            "INSERT INTO GRUPO (CDGRUPO, DESCRICAO) VALUES (2, 'OPERADORES DAS SECRETARIAS')"));
        // Group 2 gets a copy of every CONFIGACESSO row of group 1, so it has the same menus.
        db.exec(QStringLiteral("INSERT INTO CONFIGACESSO (CDGRUPO, MENU, VISIVEL) "
                               "SELECT 2, MENU, VISIVEL FROM CONFIGACESSO WHERE CDGRUPO = 1"));

        auto usuario = prepareInsert(db, QStringLiteral("USUARIO"),
                                     {QStringLiteral("CDUSUARIO"), QStringLiteral("CDGRUPO"),
                                      QStringLiteral("NOME"), QStringLiteral("LOGIN"),
                                      QStringLiteral("SENHA"), QStringLiteral("MARTER"),
                                      QStringLiteral("HABILITADO"), QStringLiteral("CDSETOR")});
        auto fornecedor = prepareInsert(db, QStringLiteral("FORNECEDOR"),
                                        {QStringLiteral("CDFORNECEDOR"), QStringLiteral("NOME"),
                                         QStringLiteral("CPFCNPJ"), QStringLiteral("ENDERECO"),
                                         QStringLiteral("CIDADE"), QStringLiteral("UF"),
                                         QStringLiteral("CDSETOR")});
        auto recurso = prepareInsert(db, QStringLiteral("RECURSO"),
                                     {QStringLiteral("CDRECURSO"), QStringLiteral("CDSETOR"),
                                      QStringLiteral("NOME"), QStringLiteral("NUMCONTA"),
                                      QStringLiteral("BANCO"), QStringLiteral("AGENCIA")});
        auto grupo = prepareInsert(db, QStringLiteral("GRUPOATIV"),
                                   {QStringLiteral("CDGRUPO"), QStringLiteral("CDSETOR"),
                                    QStringLiteral("NOME"), QStringLiteral("GASTOTOT")});
        auto atividade = prepareInsert(db, QStringLiteral("ATIVIDADE"),
                                       {QStringLiteral("CDATIVIDADE"), QStringLiteral("NOME"),
                                        QStringLiteral("CDSETOR"), QStringLiteral("CDGRUPO"),
                                        QStringLiteral("GASTOTOT"), QStringLiteral("MARCAR")});
        auto beneficiario = prepareInsert(
            db, QStringLiteral("BENEFICIARIO"),
            {QStringLiteral("CDBENEFICIARIO"), QStringLiteral("NOME"), QStringLiteral("CPF"),
             QStringLiteral("RG"), QStringLiteral("LOGRADOURO"), QStringLiteral("CIDADE"),
             QStringLiteral("DTCADASTRO"), QStringLiteral("CDSETOR")});

        // User codes start at 2, so code 1 is not written here; the movement SQL still gives about
        // one entry in ten to user 1.
        int nextUser = 2, nextSupplier = 1, nextResource = 1, nextGroup = 1, nextActivity = 1,
            nextBenef = 1;
        for (int s = 0; s < kSetores; ++s) {
            const SetorPlan &p = plans()[size_t(s)];
            const int cdSetor = s + 1;

            // Recorded before the loop advances nextUser, so first is the code of the
            // secretariat's first user.
            m.users[size_t(s)] = {nextUser, p.users};
            for (int i = 0; i < p.users; ++i) {
                // Logins are the prefix plus a 1-based counter, as in SAUDE1..SAUDE6, all with the
                // same password; only the last user of each secretariat is disabled.
                usuario->exec(
                    {{QStringLiteral("CDUSUARIO"), nextUser++},
                     {QStringLiteral("CDGRUPO"), 2},
                     {QStringLiteral("NOME"), personName(rng)},
                     {QStringLiteral("LOGIN"), QString::fromUtf8(p.sigla) + QString::number(i + 1)},
                     {QStringLiteral("SENHA"), QStringLiteral("123")},
                     {QStringLiteral("MARTER"), QStringLiteral("N")},
                     // Someone who left: kept for the entries that name them.
                     {QStringLiteral("HABILITADO"),
                      i == p.users - 1 ? QStringLiteral("N") : QStringLiteral("S")},
                     {QStringLiteral("CDSETOR"), cdSetor}});
            }

            m.suppliers[size_t(s)] = {nextSupplier, p.suppliers};
            for (int i = 0; i < p.suppliers; ++i) {
                const Place &place = pick(rng, places());
                // One supplier in ten is a person with a CPF; the rest are companies with a CNPJ.
                const bool person = rng.bounded(10) == 0;
                const QString name =
                    person ? personName(rng)
                           : QStringLiteral("%1 %2 %3")
                                 .arg(pick(rng, tradePrefixes()), pick(rng, tradeNames()),
                                      pick(rng, companySuffixes()));
                fornecedor->exec(
                    {{QStringLiteral("CDFORNECEDOR"), nextSupplier++},
                     {QStringLiteral("NOME"), name},
                     {QStringLiteral("CPFCNPJ"), person ? makeCpf(rng) : makeCnpj(rng)},
                     {QStringLiteral("ENDERECO"), address(rng)},
                     {QStringLiteral("CIDADE"), QString::fromUtf8(place.city)},
                     {QStringLiteral("UF"), QLatin1String(place.uf)},
                     {QStringLiteral("CDSETOR"), cdSetor}});
            }

            m.resources[size_t(s)] = {nextResource, p.resources};
            for (int i = 0; i < p.resources; ++i) {
                QString name;
                // The listed names come first; later codes cycle by i % 3. With 5 names and 12
                // resources, i = 5 is a federal agreement, 6 a parliamentary amendment and 7 a
                // state agreement. Years are drawn in 2018..2024.
                if (i < p.resourceNames.size())
                    name = p.resourceNames[i];
                else if (i % 3 == 0)
                    name = QStringLiteral("EMENDA PARLAMENTAR %1/%2")
                               .arg(rng.bounded(1000, 9999))
                               .arg(rng.bounded(2018, 2025));
                else
                    name = QStringLiteral("CONVÊNIO %1 %2/%3")
                               .arg(i % 3 == 1 ? QStringLiteral("ESTADUAL")
                                               : QStringLiteral("FEDERAL"))
                               .arg(rng.bounded(1, 300), 3, 10, QLatin1Char('0'))
                               .arg(rng.bounded(2018, 2025));
                // The account is five digits, a dash and one digit; the branch number is drawn in
                // 100..9998.
                recurso->exec({{QStringLiteral("CDRECURSO"), nextResource++},
                               {QStringLiteral("CDSETOR"), cdSetor},
                               {QStringLiteral("NOME"), name},
                               {QStringLiteral("NUMCONTA"),
                                QStringLiteral("%1-%2").arg(digits(rng, 5), digits(rng, 1))},
                               {QStringLiteral("BANCO"), pick(rng, banks())},
                               {QStringLiteral("AGENCIA"), int(rng.bounded(100, 9999))}});
            }

            // Activities are named after a heading and their group; each group gets a few.
            const int firstGroup = nextGroup;
            // Group codes also run on across secretariats; firstGroup + g maps group index g to
            // its code.
            for (const QString &g : p.groups)
                grupo->exec({{QStringLiteral("CDGRUPO"), nextGroup++},
                             {QStringLiteral("CDSETOR"), cdSetor},
                             {QStringLiteral("NOME"), g},
                             {QStringLiteral("GASTOTOT"), money(0)}});
            // For the first plan this gives 4 own plus 12 common headings, 16 in all.
            const QStringList headings = p.headings + commonHeadings();
            const int groups = int(p.groups.size());
            m.activities[size_t(s)] = {nextActivity, p.activities};
            for (int i = 0; i < p.activities; ++i) {
                const int grouped = p.activities - p.ungrouped;
                QString name;
                QVariant cdGrupo;
                // For the first plan (12 groups, 16 headings, 45 grouped activities), i = 0 gives
                // g = 0 and heading 0, "INFORMÁTICA - GABINETE". i = 13 gives g = 1 and heading (1
                // + 1) % 16 = 2, "SEGUROS - RECURSOS HUMANOS".
                if (i < grouped) {
                    const int g = i % groups;
                    name = QStringLiteral("%1 - %2").arg(
                        headings[(i / groups + g) % headings.size()], p.groups[g]);
                    cdGrupo = firstGroup + g;
                } else {
                    // i - grouped runs 0..ungrouped-1. cdGrupo stays an empty QVariant here, so
                    // these activities have no group.
                    name = ungroupedActivities()[i - grouped];
                }
                // Names are cut to 40 characters. The 1,000,000.00 limit stays only for activities
                // that get no movement; the limits step at the end of build rewrites every other
                // one.
                atividade->exec({{QStringLiteral("CDATIVIDADE"), nextActivity++},
                                 {QStringLiteral("NOME"), name.left(40)},
                                 {QStringLiteral("CDSETOR"), cdSetor},
                                 {QStringLiteral("CDGRUPO"), cdGrupo},
                                 {QStringLiteral("GASTOTOT"), money(100000000)},
                                 {QStringLiteral("MARCAR"), QStringLiteral("N")}});
            }

            m.beneficiaries[size_t(s)] = {nextBenef, p.beneficiaries};
            for (int i = 0; i < p.beneficiaries; ++i) {
                // Four beneficiaries in five are placed in the town outright, and the rest pick
                // from the whole list, which adds 1/5 × 3/15, about 84% in all.
                const Place &place = rng.bounded(5) == 0 ? pick(rng, places()) : places().front();
                beneficiario->exec(
                    {{QStringLiteral("CDBENEFICIARIO"), nextBenef++},
                     {QStringLiteral("NOME"), personName(rng)},
                     {QStringLiteral("CPF"), makeCpf(rng)},
                     {QStringLiteral("RG"), makeRg(rng)},
                     {QStringLiteral("LOGRADOURO"), address(rng)},
                     {QStringLiteral("CIDADE"), QString::fromUtf8(place.city)},
                     {QStringLiteral("DTCADASTRO"), QDate(2015, 1, 1).addDays(rng.bounded(3650))},
                     {QStringLiteral("CDSETOR"), cdSetor}});
            }
        }
    }
    // Commits only after the block above has destroyed the prepared statements.
    tx.commit();
    return m;
}

QString quoted(const QString &s)
{
    // Embedded quotes are doubled: D'OESTE becomes 'D''OESTE'.
    return QLatin1Char('\'') + QString(s).replace('\'', "''") + QLatin1Char('\'');
}

// "TRIM(CASE selector WHEN 0 THEN 'a' WHEN 1 THEN 'b' ... END)": the engine types a CASE of
// literals as CHAR of the longest, padding the shorter ones.
QString textCase(const QString &selector, const QStringList &texts)
{
    // The selector must yield 0..size-1. A CASE without ELSE yields NULL for any other value.
    QString sql = QStringLiteral("TRIM(CASE ") + selector;
    for (int i = 0; i < texts.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(i).arg(quoted(texts[i]));
    return sql + QStringLiteral(" END)");
}

// "CASE S WHEN 1 THEN v1 ... END": one value per secretariat.
template <typename F> QString perSetor(F value)
{
    // The block's S must hold 1..kSetores, which setorOfR guarantees.
    QString sql = QStringLiteral("CASE S");
    for (int s = 0; s < kSetores; ++s)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(s + 1).arg(value(size_t(s)));
    return sql + QStringLiteral(" END");
}

// The statement that writes one month of movements, the month's figures left as {MES},
// {SEMENTE}, {NENT}, {NREQ} and {NCRED}. Variables inside DML are written ": X" so that
// nothing takes them for parameters to bind.
QString monthBlock(const Masters &m)
{
    // The pseudo-random generator: only its high bits are random enough, so a draw takes
    // bits 16-30 into R, and a wider value takes X / 64.
    const QString draw =
        QStringLiteral("X = MOD(X * 1103515245 + 12345, 2147483648); R = X / 65536;");
    // A code of one secretariat's range, the first ones drawn far more often (the square
    // of a uniform draw): a few suppliers and activities take most of the spending.
    const auto skewed = [](const std::array<Range, kSetores> &r) {
        // R runs 0..32767, so R * R / 32768 runs 0..32766 and scales to 0..count-1. Half of all
        // draws (R < 16384) land in the first quarter of the range: with 400 suppliers, R = 16384
        // gives 8192 * 400 / 32768 = offset 100.
        return QStringLiteral("(%1 + (R * R / 32768) * %2 / 32768)")
            .arg(perSetor([&](size_t s) { return r[s].first; }),
                 perSetor([&](size_t s) { return r[s].count; }));
    };
    const auto uniform = [](const std::array<Range, kSetores> &r) {
        // Every code of the range is about equally likely, since MOD(R, count) gives 0..count-1.
        return QStringLiteral("(%1 + MOD(R, %2))")
            .arg(perSetor([&](size_t s) { return r[s].first; }),
                 perSetor([&](size_t s) { return r[s].count; }));
    };
    // The cumulative thresholds are 120, 510, 760 and 930 thousandths, which become 3932, 16711,
    // 24903 and 30474. R = 10000 picks secretariat 2, and any R of 30474 or more falls to the ELSE
    // branch, secretariat 5.
    QString setorOfR = QStringLiteral("CASE");
    int cumulative = 0;
    for (int s = 0; s < kSetores - 1; ++s) {
        cumulative += plans()[size_t(s)].perMille;
        setorOfR +=
            QStringLiteral(" WHEN R < %1 THEN %2").arg(cumulative * 32768 / 1000).arg(s + 1);
    }
    setorOfR += QStringLiteral(" ELSE %1 END").arg(kSetores);
    // A working day of the month: a weekend day is drawn again.
    const QString workday = QStringLiteral("{DRAW} D = MES + MOD(R, DIAS);"
                                           " WHILE (EXTRACT(WEEKDAY FROM D) IN (0, 6)) DO"
                                           " BEGIN {DRAW} D = MES + MOD(R, DIAS); END");
    // All five purchase lists in plan order, 120 texts; secretariat S's own texts start at (S - 1)
    // * 24.
    QStringList own;
    for (const SetorPlan &p : plans())
        own += p.purchases;
    // An even R takes a common description, an odd R one of S's own texts, and a note follows,
    // chosen by X / 64. TRIM drops the padding and the trailing space left by the empty note. ITEM
    // builds on this: the quantity is 1 on a third of draws and 1..40 otherwise, and unit cents
    // fall in three bands (60% under 20000, 32% under 200000, 8% up to 1499999). Q = 3 and U =
    // 2550 give VU 25.50 and V 76.50.
    const QString description =
        draw +
        QStringLiteral(" DESCR = TRIM(CASE WHEN MOD(R, 2) = 0 THEN %1 ELSE %2 END || ' ' || %3);")
            .arg(textCase(QStringLiteral("MOD(R / 2, %1)").arg(commonPurchases().size()),
                          commonPurchases()),
                 textCase(QStringLiteral("(S - 1) * 24 + MOD(R / 2, 24)"), own),
                 textCase(QStringLiteral("MOD(X / 64, %1)").arg(purchaseNotes().size()),
                          purchaseNotes()));
    // Requisition items: a quantity, a unit value and a description.
    const QString item = draw + QStringLiteral(" Q = IIF(MOD(X / 64, 3) = 0, 1, 1 + MOD(R, 40));") +
                         draw + QStringLiteral(" K = MOD(X / 64, 100);") + draw +
                         QStringLiteral(" U = CASE WHEN K < 60 THEN 150 + MOD(X / 64, 19850)"
                                        " WHEN K < 92 THEN 20000 + MOD(X / 64, 180000)"
                                        " ELSE 200000 + MOD(X / 64, 1300000) END;"
                                        " VU = U * 0.01; V = Q * VU; ") +
                         description;
    // Picks the drawn secretariat's counter, adds one and writes it back. If N3 holds 41 when S =
    // 3, N and N3 become 42 and NUMAUTO becomes "042/" plus the year; numbers of 1000 or more are
    // not padded.
    QString counters, nextNumber = QStringLiteral("N = %1 + 1;").arg(perSetor([](size_t s) {
        return QStringLiteral("N%1").arg(s + 1);
    }));
    for (int s = 1; s <= kSetores; ++s) {
        // Each counter starts at the number of that secretariat's requisitions since the first day
        // of the month's year. Numbering therefore continues from month to month and starts again
        // at 1 each year.
        counters += QStringLiteral("SELECT COUNT(*) FROM AUTORIZACAO WHERE CDSETOR = %1 AND DATA "
                                   ">= : ANOINI INTO : N%1;\n")
                        .arg(s);
        nextNumber += QStringLiteral(" %1IF (S = %2) THEN N%2 = N;")
                          .arg(s > 1 ? QStringLiteral("ELSE ") : QString())
                          .arg(s);
    }

    // X starts at the month's seed, DIAS is the month's length, and ANOINI moves MES back to
    // January. Each pass of the first loop draws a secretariat, day, user and activity. It writes
    // a requisition while REQS * NENT <= FEITOS * NREQ, which spreads headers evenly among
    // entries; otherwise it writes one plain entry. A requisition's NI items (1..11, capped at
    // what NENT still allows) count as entries, so FEITOS ends at exactly NENT. The items are
    // drawn once to total the header, then X is reset to XS and the same items are drawn again and
    // inserted. The NCRED credits follow.
    QString sql = QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE MES DATE = '{MES}';
  DECLARE SEMENTE BIGINT = {SEMENTE};
  DECLARE NENT INTEGER = {NENT};
  DECLARE NREQ INTEGER = {NREQ};
  DECLARE NCRED INTEGER = {NCRED};
  DECLARE X BIGINT;
  DECLARE XS BIGINT;
  DECLARE R INTEGER;
  DECLARE K INTEGER;
  DECLARE DIAS INTEGER;
  DECLARE ANO INTEGER;
  DECLARE ANOINI DATE;
  DECLARE FEITOS INTEGER = 0;
  DECLARE REQS INTEGER = 0;
  DECLARE I INTEGER;
  DECLARE J INTEGER;
  DECLARE NI INTEGER;
  DECLARE N INTEGER;
  DECLARE N1 INTEGER;
  DECLARE N2 INTEGER;
  DECLARE N3 INTEGER;
  DECLARE N4 INTEGER;
  DECLARE N5 INTEGER;
  DECLARE S SMALLINT;
  DECLARE D DATE;
  DECLARE WD INTEGER;
  DECLARE A INTEGER;
  DECLARE ATIV SMALLINT;
  DECLARE FORN SMALLINT;
  DECLARE REC SMALLINT;
  DECLARE BEN INTEGER;
  DECLARE USU SMALLINT;
  DECLARE Q INTEGER;
  DECLARE U BIGINT;
  DECLARE V NUMERIC(15,2);
  DECLARE VU NUMERIC(15,2);
  DECLARE TOT NUMERIC(15,2);
  DECLARE DESCR VARCHAR(50);
  DECLARE OBS VARCHAR(50);
  DECLARE EMP CHAR(1);
  DECLARE MONT CHAR(1);
  DECLARE PGTO DATE;
  DECLARE NUMAUTO VARCHAR(10);
  DECLARE AUT VARCHAR(40);
BEGIN
  X = SEMENTE;
  DIAS = DATEDIFF(DAY FROM MES TO DATEADD(1 MONTH TO MES));
  ANO = EXTRACT(YEAR FROM MES);
  ANOINI = DATEADD(MONTH, 1 - EXTRACT(MONTH FROM MES), MES);
  {COUNTERS}
  WHILE (FEITOS < NENT) DO
  BEGIN
    {DRAW} S = {SETOR};
    {WORKDAY}
    {DRAW} USU = IIF(MOD(X / 64, 10) = 0, 1, {USER});
    {DRAW} ATIV = {ACTIVITY};
    IF (REQS < NREQ AND REQS * NENT <= FEITOS * NREQ) THEN
    BEGIN
      {DRAW} FORN = {SUPPLIER};
      {DRAW} REC = {RESOURCE};
      {DRAW} BEN = IIF(MOD(X / 64, 100) < 30, {BENEFICIARY}, NULL);
      {DRAW} EMP = IIF(MOD(X / 64, 4) = 0, 'N', 'S');
      NI = 1 + MOD(R, 4) + IIF(MOD(R / 4, 4) = 0, MOD(R / 16, 8), 0);
      IF (NI > NENT - FEITOS) THEN NI = NENT - FEITOS;
      {NEXTNUMBER}
      NUMAUTO = IIF(N < 1000, LPAD(N, 3, '0'), N) || '/' || ANO;
      AUT = 'AUT. ' || NUMAUTO || ' - ' || {SIGLA};
      A = NEXT VALUE FOR GEN_AUTORIZACAO;
      /* The header carries its total: the items are drawn twice from the same state. */
      XS = X;
      TOT = 0;
      J = 0;
      WHILE (J < NI) DO
      BEGIN
        {ITEM}
        TOT = TOT + V;
        J = J + 1;
      END
      INSERT INTO AUTORIZACAO (CDAUTORIZACAO, CDSETOR, NUMAUTO, DATA, TOTAL, ITENS, CDATIVIDADE,
        CDRECURSO, CDBENEFICIARIO, CDFORNECEDOR, AUTORIZACAO, EMPENHADO)
      VALUES (: A, : S, : NUMAUTO, : D, : TOT, : NI, : ATIV, : REC, : BEN, : FORN, : AUT, : EMP);
      X = XS;
      J = 0;
      WHILE (J < NI) DO
      BEGIN
        {ITEM}
        PGTO = IIF(EMP = 'S', D + 10 + MOD(R, 36), NULL);
        INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDUSUARIO,
          DESCRICAO, DATA, VALOR, DTPGTO, OBS, CDBENEFICIARIO, CDSETOR, QUANT, EMPENHADO, DTSALDO,
          VALUNIT, CDAUTORIZACAO, MONTAR)
        VALUES (NEXT VALUE FOR GEN_LANCAMENTO, : ATIV, : FORN, : REC, : USU, : DESCR, : D, : V, : PGTO,
          : AUT, : BEN, : S, : Q, : EMP, : MES, : VU, : A, 'N');
        J = J + 1;
      END
      FEITOS = FEITOS + NI;
      REQS = REQS + 1;
    END
    ELSE
    BEGIN
      {DRAW} FORN = IIF(MOD(X / 64, 100) < 5, NULL, {SUPPLIER});
      {DRAW} REC = IIF(MOD(X / 64, 100) < 8, NULL, {RESOURCE});
      {DRAW} BEN = IIF(MOD(X / 64, 100) < {WITHBENEF}, {BENEFICIARY}, NULL);
      {DRAW} K = MOD(X / 64, 100);
      EMP = CASE WHEN K < 50 THEN 'S' WHEN K < 65 THEN 'N' ELSE NULL END;
      MONT = CASE WHEN MOD(R, 1000) = 0 THEN 'S' WHEN MOD(R, 10) < 7 THEN 'N' ELSE NULL END;
      {DRAW} K = MOD(X / 64, 100);
      Q = CASE WHEN K < 4 THEN NULL WHEN K < 55 THEN 1 WHEN K < 85 THEN 2 + MOD(R, 9) ELSE 10 + MOD(R, 190) END;
      {DRAW} K = MOD(X / 64, 1000);
      {DRAW} U = CASE WHEN K < 500 THEN 500 + MOD(X / 64, 29500)
                      WHEN K < 850 THEN 30000 + MOD(X / 64, 270000)
                      WHEN K < 970 THEN 300000 + MOD(X / 64, 2700000)
                      ELSE 3000000 + MOD(X / 64, 22000000) END;
      /* A few entries are reversals (negative) or were zeroed. */
      {DRAW} K = MOD(X / 64, 1000);
      V = CASE WHEN K < 5 THEN 0 WHEN K < 15 THEN -U * 0.01 ELSE U * 0.01 END;
      {DESCRIPTION}
      {DRAW} K = MOD(X / 64, 100);
      OBS = CASE WHEN K < 30 THEN 'EMPENHO ' || (1 + MOD(R, 2500)) || '/' || ANO
                 WHEN K < 40 THEN 'NF ' || (1000 + R)
                 WHEN K < 45 THEN 'PROC. ' || (1 + MOD(R, 400)) || '/' || ANO
                 ELSE NULL END;
      INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDUSUARIO,
        DESCRICAO, DATA, VALOR, DTPGTO, OBS, CDBENEFICIARIO, CDSETOR, QUANT, EMPENHADO, DTSALDO,
        VALUNIT, CDAUTORIZACAO, MONTAR)
      VALUES (NEXT VALUE FOR GEN_LANCAMENTO, : ATIV, : FORN, : REC, : USU, : DESCR, : D, : V, NULL,
        : OBS, : BEN, : S, : Q, : EMP, : MES, NULL, NULL, : MONT);
      FEITOS = FEITOS + 1;
    END
  END
  I = 0;
  WHILE (I < NCRED) DO
  BEGIN
    {DRAW} S = {SETOR};
    {WORKDAY}
    {DRAW} USU = IIF(MOD(X / 64, 10) = 0, 1, {USER});
    {DRAW} FORN = {SUPPLIER};
    {DRAW} K = MOD(X / 64, 100);
    {DRAW} V = CASE WHEN K < 40 THEN 100000 + MOD(X / 16, 1900000)
                    WHEN K < 80 THEN 2000000 + MOD(X / 16, 18000000)
                    ELSE 20000000 + MOD(X / 16, 40000000) END * 0.01;
    DESCR = TRIM(IIF(MOD(R, 5) = 0, 'PAGAMENTO PARCIAL NF', 'PAGAMENTO NF')) || ' ' || (1000 + R / 2);
    INSERT INTO LANCAMENTOCREDITO (CDLANCAMENTO, CDSETOR, CDUSUARIO, DATA, DTSALDO, VALOR, DESCRICAO,
      CDFORNECEDOR)
    VALUES (NEXT VALUE FOR GEN_LANCAMENTOCRED, : S, : USU, : D, : MES, : V, : DESCR, : FORN);
    I = I + 1;
  END
END)");
    QStringList siglas;
    for (const SetorPlan &p : plans())
        siglas << QString::fromUtf8(p.sigla);
    // Order matters: workday holds {DRAW} placeholders, so {WORKDAY} is replaced before {DRAW}.
    // Its loop redraws any day whose weekday is 0 or 6 until a working day comes up.
    sql.replace(QLatin1String("{COUNTERS}"), counters)
        .replace(QLatin1String("{NEXTNUMBER}"), nextNumber)
        .replace(QLatin1String("{ITEM}"), item)
        .replace(QLatin1String("{DESCRIPTION}"), description)
        .replace(QLatin1String("{WORKDAY}"), workday)
        .replace(QLatin1String("{DRAW}"), draw)
        .replace(QLatin1String("{SETOR}"), setorOfR)
        .replace(QLatin1String("{USER}"), uniform(m.users))
        .replace(QLatin1String("{ACTIVITY}"), skewed(m.activities))
        .replace(QLatin1String("{SUPPLIER}"), skewed(m.suppliers))
        .replace(QLatin1String("{RESOURCE}"), skewed(m.resources))
        .replace(QLatin1String("{BENEFICIARY}"), uniform(m.beneficiaries))
        .replace(QLatin1String("{WITHBENEF}"),
                 perSetor([](size_t s) { return plans()[s].withBeneficiary; }))
        .replace(QLatin1String("{SIGLA}"), textCase(QStringLiteral("S - 1"), siglas));
    return sql;
}

// The table name is pasted into the SQL as given.
int count(Db &db, const QString &table)
{
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong());
}

// 12345678901 ns becomes "12.3 s".
QString seconds(qint64 ns)
{
    return QString::number(double(ns) / 1e9, 'f', 1) + QStringLiteral(" s");
}

} // namespace

// 2 is the CDSETOR of the second plan, which has the largest perMille (390) and the most users,
// suppliers, activities, resources and beneficiaries.
int largestSecretariat()
{
    return 2;
}

// The steps run in order: checks, minimum seed, master rows, 60 monthly blocks, activity limits,
// index statistics, then counts. progress receives one line per step and one per December.
Totals build(Db &db, const std::function<void(const QString &)> &progress)
{
    // A text too long for its column would fail a whole month; better refused here.
    for (const SetorPlan &p : plans()) {
        // A wrong count would shift every later secretariat's own texts in the (S - 1) * 24 index.
        if (p.purchases.size() != 24)
            throw TarvoError(
                QStringLiteral("24 descriptions expected for %1").arg(QString::fromUtf8(p.nome)));
        // 18 covers the space and the longest note. No combination can then exceed DESCR's 50
        // characters, so a month cannot fail on it.
        for (const QString &d : p.purchases + commonPurchases())
            if (d.size() + 18 > 50)
                throw TarvoError(QStringLiteral("description too long: %1").arg(d));
    }

    QElapsedTimer step;
    step.start();
    // With a fixed seed, every master row and code range repeats from run to run, and the monthly
    // seeds below are fixed as well.
    QRandomGenerator rng(2024);
    // Runs before writeMasters, which only renames an existing SETOR row 1 and copies the existing
    // CONFIGACESSO rows of group 1.
    DemoData::seedMinimum(db);
    const Masters masters = writeMasters(db, rng);
    progress(QStringLiteral("master data: %1").arg(seconds(step.nsecsElapsed())));

    step.restart();
    // Built once, because the code ranges are the same for every month; only the five month
    // placeholders change.
    const QString block = monthBlock(masters);
    const int months = (lastDay().year() - firstDay().year() + 1) * 12;
    // Counts are split so that they add up exactly to total: for 1000000 over 60 months, m = 0
    // gives 16666 - 0 and m = 1 gives 33333 - 16666 = 16667. For credits, m = 2 gives 2500 - 1666
    // = 834.
    const auto share = [months](int total, int m) {
        return int(qint64(total) * (m + 1) / months - qint64(total) * m / months);
    };
    for (int m = 0; m < months; ++m) {
        // Always the first of a month, so MES + MOD(R, DIAS) stays inside the month.
        const QDate month = firstDay().addMonths(m);
        // Each month commits on its own. The seed is (1000003 * (m + 1) + 12345) mod 2147483648,
        // which is 1012348 for the first month, so each month's draws depend only on its index.
        DbTransaction tx(db);
        // The driver hands an EXECUTE BLOCK to the server untouched, so its inputs cannot
        // be bound by name; they are the program's own numbers and a date.
        db.exec(QString(block)
                    .replace(QLatin1String("{MES}"), month.toString(Qt::ISODate))
                    .replace(QLatin1String("{SEMENTE}"),
                             QString::number((1000003LL * (m + 1) + 12345) % 2147483648LL))
                    .replace(QLatin1String("{NENT}"), QString::number(share(kEntries, m)))
                    .replace(QLatin1String("{NREQ}"), QString::number(share(kRequisitions, m)))
                    .replace(QLatin1String("{NCRED}"), QString::number(share(kCredits, m))));
        tx.commit();
        // Only the December of each year reports, with the time spent since the movements began.
        if (month.month() == 12)
            progress(QStringLiteral("movements up to %1: %2")
                         .arg(month.year())
                         .arg(seconds(step.nsecsElapsed())));
    }

    // Limits above the busiest month of each activity, so that the data passes its own check.
    step.restart();
    {
        DbTransaction tx(db);
        // Per activity, takes the largest monthly sum of VALOR (grouped by DTSALDO, the month) and
        // sets the limit to 1.5 times it, rounded up to a thousand, with 1,000,000.00 as the
        // floor. M = 700,333.00 gives 1,050,499.50, which becomes 1,051,000.00.
        db.exec(QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE A SMALLINT;
  DECLARE M NUMERIC(15,2);
BEGIN
  FOR SELECT T.CDATIVIDADE, MAX(T.GASTO)
        FROM (SELECT CDATIVIDADE, DTSALDO, SUM(VALOR) AS GASTO FROM LANCAMENTO
               WHERE CDATIVIDADE IS NOT NULL GROUP BY CDATIVIDADE, DTSALDO) T
       GROUP BY T.CDATIVIDADE
      INTO : A, : M DO
    UPDATE ATIVIDADE SET GASTOTOT = MAXVALUE(1000000.00, CAST(CEIL(: M * 1.5 / 1000) * 1000 AS NUMERIC(15,2)))
     WHERE CDATIVIDADE = : A;
END)"));
        tx.commit();
    }
    progress(QStringLiteral("activity limits: %1").arg(seconds(step.nsecsElapsed())));

    // A database grown row by row keeps the index statistics of its empty tables; these
    // are computed as a restore would, so that plans are those of a maintained database.
    step.restart();
    // Only plain uppercase names match, since the name is pasted unquoted into SET STATISTICS.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    for (const QVariantMap &r :
         db.rows(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES WHERE "
                                "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))) {
        const QString name = r.value(QStringLiteral("NOME")).toString();
        if (identifier.match(name).hasMatch()) {
            // Each index gets its own transaction and commit.
            DbTransaction tx(db);
            db.exec(QStringLiteral("SET STATISTICS INDEX %1").arg(name));
            tx.commit();
        }
    }
    progress(QStringLiteral("index statistics: %1").arg(seconds(step.nsecsElapsed())));

    // Only the entry count is checked; the requisition and credit counts are just reported.
    Totals t;
    t.entries = count(db, QStringLiteral("LANCAMENTO"));
    t.requisitions = count(db, QStringLiteral("AUTORIZACAO"));
    t.credits = count(db, QStringLiteral("LANCAMENTOCREDITO"));
    if (t.entries != kEntries)
        throw TarvoError(
            QStringLiteral("%1 entries written instead of %2").arg(t.entries).arg(kEntries));
    return t;
}

} // namespace ScaleData
