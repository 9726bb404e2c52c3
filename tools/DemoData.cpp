/*
 * Seeds the application's tables with demonstration and load data. seedMinimum writes the fixed
 * base rows: settings, the prefecture, secretariat 1, the administrators' group and user 1.
 * seedDemo adds an operators' group, then one user and a set of master rows per secretariat
 * definition, then twelve months of entries, requisitions and payments; some of its entries use
 * user 1. seedBulkEntries adds a few masters and then any number of entries from one server-side
 * block. Each seeder runs in one transaction committed at its end. All randomness derives from the
 * caller's seed, so the output depends on the seed, the existing rows and the order of the draws.
 */
#include "DemoData.h"

#include "platform/Money.h"
#include "shell/MenuTree.h"

#include <QRandomGenerator>
#include <algorithm>
#include <QStringList>

namespace DemoData {

// Adds each counter of o to this one, so the results of several seeding calls can be summed.
Summary &Summary::operator+=(const Summary &o)
{
    secretariats += o.secretariats;
    groups += o.groups;
    users += o.users;
    suppliers += o.suppliers;
    resources += o.resources;
    activityGroups += o.activityGroups;
    activities += o.activities;
    beneficiaries += o.beneficiaries;
    entries += o.entries;
    requisitions += o.requisitions;
    credits += o.credits;
    return *this;
}

QString masterLogin() { return QStringLiteral("ADMIN"); }
QString masterPassword() { return QStringLiteral("ADMIN"); }

namespace {

// Wraps a cent amount as a Money QVariant so it can be bound like any other value.
QVariant money(qint64 cents) { return QVariant::fromValue(Money::fromCents(cents)); }

// Builds the column list and the matching :NAME markers in the same pass over values. Both lists
// therefore come out in the same order, and each column binds its own key's value. Every key must
// be a column of table.
void insertRow(Db &db, const QString &table, const SqlParams &values)
{
    QStringList cols, marks;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        cols << it.key();
        marks << QLatin1Char(':') + it.key();
    }
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}

// Master codes are unique over the whole table, as the maintenance screens allocate them.
int nextCode(Db &db, const QString &table, const QString &column)
{
    // Returns one more than the table's highest code, or 1 on an empty table through COALESCE.
    // Rows inserted earlier in the same transaction are counted, so each call made after an insert
    // returns the next free code.
    return int(db.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(column, table))
                   .toLongLong());
}

// First day of d's month: 2025-06-17 gives 2025-06-01.
QDate monthStart(const QDate &d) { return QDate(d.year(), d.month(), 1); }

void writeGroupAccess(Db &db, int cdGrupo, const QStringList &hidden)
{
    for (const MenuDef &m : menuTree()) {
        // Items whose caption is "-" get no CONFIGACESSO row.
        if (QLatin1String(m.caption) == QLatin1String("-"))
            continue;
        const QString name = QLatin1String(m.name);
        // Every other item gets one row, with VISIVEL 'N' when its name is in hidden and 'S'
        // otherwise. An empty hidden list makes every item visible.
        insertRow(db, QStringLiteral("CONFIGACESSO"),
                  {{QStringLiteral("CDGRUPO"), cdGrupo},
                   {QStringLiteral("MENU"), name},
                   {QStringLiteral("VISIVEL"), hidden.contains(name) ? QStringLiteral("N")
                                                                     : QStringLiteral("S")}});
    }
}

// n random decimal digits; leading zeros are kept because the result is a string.
QString digits(QRandomGenerator &rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + int(rng.bounded(10)));
    return s;
}

// Takes the weighted sum of base's digits modulo 11. A remainder of 0 or 1 gives 0, and any other
// r gives 11 - r. A sum of 100 (r = 1) yields 0, and a sum of 101 (r = 2) yields 9. weights needs
// an entry for each character of base, and base must hold digits only.
int checkDigit(const QString &base, const QVector<int> &weights)
{
    int sum = 0;
    for (int i = 0; i < base.size(); ++i)
        sum += (base.at(i).unicode() - '0') * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Registration numbers with valid check digits, so validating screens accept them.
QString makeCnpj(QRandomGenerator &rng)
{
    // Eight random digits plus 0001 make twelve. The first check digit uses twelve weights; the
    // second is computed over the thirteen digits so far and uses thirteen.
    QString b = digits(rng, 8) + QStringLiteral("0001");
    b += QString::number(checkDigit(b, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    b += QString::number(checkDigit(b, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // Laid out as groups of 2.3.3/4-2 digits.
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(b.mid(0, 2), b.mid(2, 3), b.mid(5, 3), b.mid(8, 4), b.mid(12, 2));
}

QString makeCpf(QRandomGenerator &rng)
{
    // Nine random digits followed by two check digits, the second also covering the first,
    // formatted as 3.3.3-2.
    QString b = digits(rng, 9);
    b += QString::number(checkDigit(b, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    b += QString::number(checkDigit(b, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return QStringLiteral("%1.%2.%3-%4").arg(b.mid(0, 3), b.mid(3, 3), b.mid(6, 3), b.mid(9, 2));
}

QString makeRg(QRandomGenerator &rng)
{
    // Random digits in a 2.3.3-1 layout, with no check digit.
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits(rng, 2), digits(rng, 3), digits(rng, 3), digits(rng, 1));
}

template <typename T>
const T &pick(QRandomGenerator &rng, const QVector<T> &v)
{
    // Uniform pick over the whole vector; v must not be empty.
    return v[int(rng.bounded(quint32(v.size())))];
}

struct Place
{
    const char *city;
    const char *uf;
};

const QVector<Place> &places()
{
    // Built once on first use and shared by every later call.
    static const QVector<Place> p = {
        {"SANTA CLARA DO OESTE", "SP"}, {"SÃO JOSÉ DO RIO PRETO", "SP"}, {"JALES", "SP"},
        {"FERNANDÓPOLIS", "SP"},        {"ARAÇATUBA", "SP"},             {"TRÊS LAGOAS", "MS"},
        {"UBERLÂNDIA", "MG"},           {"CAMPO GRANDE", "MS"},          {"RIBEIRÃO PRETO", "SP"},
        {"PRESIDENTE PRUDENTE", "SP"},  {"LONDRINA", "PR"},              {"GOIÂNIA", "GO"},
    };
    return p;
}

const QStringList &streets()
{
    static const QStringList s = {
        QStringLiteral("RUA SETE DE SETEMBRO"),  QStringLiteral("AV. BRASIL"),
        QStringLiteral("RUA TIRADENTES"),        QStringLiteral("RUA DOM PEDRO II"),
        QStringLiteral("AV. JOÃO PESSOA"),       QStringLiteral("RUA SÃO PAULO"),
        QStringLiteral("RUA DAS PALMEIRAS"),     QStringLiteral("AV. DOS ESTUDANTES"),
        QStringLiteral("RUA RUI BARBOSA"),       QStringLiteral("RUA MARECHAL DEODORO"),
        QStringLiteral("RUA SANTOS DUMONT"),     QStringLiteral("AV. CASTELO BRANCO"),
    };
    return s;
}

QString address(QRandomGenerator &rng)
{
    // A random street with a house number from 10 to 2999, since bounded excludes its upper limit.
    return QStringLiteral("%1, %2").arg(pick(rng, streets()))
        .arg(rng.bounded(10, 3000));
}

struct ActivityGroupDef
{
    QString name;
    QStringList activities;
};

// Holds one secretariat's fixed content for seedDemo: its ordinary user, suppliers, funding
// resources, activity groups with their activities, and the descriptions drawn for its entries.
struct SecretariatDef
{
    QString name;
    QString login;   // its ordinary user
    QString userName;
    QStringList suppliers;
    QStringList resources;
    QVector<ActivityGroupDef> groups;
    QStringList purchases; // descriptions of entries
};

const QVector<SecretariatDef> &secretariats()
{
    // The order matters. seedMinimum names secretariat 1 after the first entry, so seedDemo finds
    // and reuses it. seedDemo also pairs each entry here with the SecretariatRows at the same
    // index.
    static const QVector<SecretariatDef> s = {
        {QStringLiteral("ADMINISTRAÇÃO"), QStringLiteral("ADM"), QStringLiteral("MARIA APARECIDA DOS SANTOS"),
         {QStringLiteral("PAPELARIA CENTRAL LTDA"), QStringLiteral("INFORTEC COMÉRCIO DE INFORMÁTICA LTDA"),
          QStringLiteral("AUTO POSTO SANTA CLARA LTDA"), QStringLiteral("GRÁFICA E EDITORA OESTE LTDA ME"),
          QStringLiteral("TELEFÔNICA REGIONAL S/A"), QStringLiteral("COMERCIAL DE LIMPEZA BRILHO LTDA"),
          QStringLiteral("SUPERMERCADO BOM PREÇO LTDA")},
         {QStringLiteral("RECURSO PRÓPRIO"), QStringLiteral("FPM - FUNDO DE PARTICIPAÇÃO"), QStringLiteral("ICMS")},
         {{QStringLiteral("MANUTENÇÃO ADMINISTRATIVA"),
           {QStringLiteral("MATERIAL DE EXPEDIENTE"), QStringLiteral("COMBUSTÍVEIS E LUBRIFICANTES"),
            QStringLiteral("SERVIÇOS DE TELEFONIA")}},
          {QStringLiteral("TECNOLOGIA DA INFORMAÇÃO"),
           {QStringLiteral("EQUIPAMENTOS DE INFORMÁTICA"), QStringLiteral("LICENÇAS E SISTEMAS")}}},
         {QStringLiteral("RESMA PAPEL A4"), QStringLiteral("CARTUCHO DE TONER"), QStringLiteral("GASOLINA COMUM"),
          QStringLiteral("ÓLEO DIESEL S10"), QStringLiteral("CONTA TELEFÔNICA"), QStringLiteral("MICROCOMPUTADOR"),
          QStringLiteral("IMPRESSÃO DE CARNÊS IPTU"), QStringLiteral("MATERIAL DE LIMPEZA"), QStringLiteral("CAFÉ E AÇÚCAR")}},
        {QStringLiteral("SAÚDE"), QStringLiteral("SAUDE"), QStringLiteral("JOSÉ CARLOS PEREIRA"),
         {QStringLiteral("DROGARIA SÃO JOÃO LTDA"), QStringLiteral("DISTRIBUIDORA DE MEDICAMENTOS VIDA LTDA"),
          QStringLiteral("LABORATÓRIO DE ANÁLISES CLÍNICAS OESTE"), QStringLiteral("AUTO POSTO SANTA CLARA LTDA"),
          QStringLiteral("CIRÚRGICA BRASIL COMÉRCIO LTDA"), QStringLiteral("OXIGÊNIO MEDICINAL PAULISTA LTDA"),
          QStringLiteral("PAPELARIA CENTRAL LTDA"), QStringLiteral("CLÍNICA ODONTOLÓGICA SORRISO")},
         {QStringLiteral("FUNDO MUNICIPAL DE SAÚDE"), QStringLiteral("SUS - ATENÇÃO BÁSICA"), QStringLiteral("RECURSO PRÓPRIO")},
         {{QStringLiteral("ATENÇÃO BÁSICA"),
           {QStringLiteral("MEDICAMENTOS"), QStringLiteral("MATERIAL HOSPITALAR"), QStringLiteral("EXAMES LABORATORIAIS")}},
          {QStringLiteral("TRANSPORTE DE PACIENTES"),
           {QStringLiteral("COMBUSTÍVEL AMBULÂNCIAS"), QStringLiteral("MANUTENÇÃO DE VEÍCULOS")}},
          {QStringLiteral("SAÚDE BUCAL"), {QStringLiteral("ATENDIMENTO ODONTOLÓGICO")}}},
         {QStringLiteral("DIPIRONA 500MG CX 100"), QStringLiteral("AMOXICILINA 500MG"), QStringLiteral("LUVAS DE PROCEDIMENTO"),
          QStringLiteral("SERINGAS DESCARTÁVEIS"), QStringLiteral("HEMOGRAMA COMPLETO"), QStringLiteral("OXIGÊNIO CILINDRO 10M3"),
          QStringLiteral("ÓLEO DIESEL AMBULÂNCIA"), QStringLiteral("TROCA DE PNEUS"), QStringLiteral("RESTAURAÇÃO DENTÁRIA"),
          QStringLiteral("GAZE ESTÉRIL PCT")}},
        {QStringLiteral("EDUCAÇÃO"), QStringLiteral("EDUCACAO"), QStringLiteral("ANA PAULA FERREIRA"),
         {QStringLiteral("LIVRARIA E PAPELARIA SABER LTDA"), QStringLiteral("ALIMENTOS NUTRIBEM LTDA"),
          QStringLiteral("TRANSPORTES ESCOLAR OESTE LTDA"), QStringLiteral("MÓVEIS ESCOLARES CARTEIRA FORTE"),
          QStringLiteral("SUPERMERCADO BOM PREÇO LTDA"), QStringLiteral("PAPELARIA CENTRAL LTDA"),
          QStringLiteral("HORTIFRUTI DO PRODUTOR LTDA ME")},
         {QStringLiteral("FUNDEB"), QStringLiteral("SALÁRIO EDUCAÇÃO"), QStringLiteral("PNAE - MERENDA ESCOLAR")},
         {{QStringLiteral("ENSINO FUNDAMENTAL"),
           {QStringLiteral("MATERIAL DIDÁTICO"), QStringLiteral("TRANSPORTE ESCOLAR"), QStringLiteral("MOBILIÁRIO ESCOLAR")}},
          {QStringLiteral("ALIMENTAÇÃO ESCOLAR"),
           {QStringLiteral("MERENDA ESCOLAR"), QStringLiteral("HORTIFRUTIGRANJEIROS")}}},
         {QStringLiteral("CADERNOS 96 FOLHAS"), QStringLiteral("LÁPIS PRETO CX 144"), QStringLiteral("ARROZ TIPO 1 PCT 5KG"),
          QStringLiteral("FEIJÃO CARIOCA PCT 1KG"), QStringLiteral("LEITE EM PÓ"), QStringLiteral("FRETE TRANSPORTE ALUNOS"),
          QStringLiteral("CARTEIRA ESCOLAR"), QStringLiteral("BANANA NANICA KG"), QStringLiteral("LIVROS PARADIDÁTICOS")}},
        {QStringLiteral("OBRAS E SERVIÇOS URBANOS"), QStringLiteral("OBRAS"), QStringLiteral("ANTÔNIO MARCOS RIBEIRO"),
         {QStringLiteral("MATERIAIS DE CONSTRUÇÃO TIJOLÃO LTDA"), QStringLiteral("PEDREIRA SÃO BENTO LTDA"),
          QStringLiteral("AUTO POSTO SANTA CLARA LTDA"), QStringLiteral("ELÉTRICA LUZ E FORÇA LTDA"),
          QStringLiteral("ASFALTO PAULISTA CONSTRUTORA LTDA"), QStringLiteral("FERRAGENS AÇO FORTE LTDA"),
          QStringLiteral("LOCADORA DE MÁQUINAS TERRAPLENA")},
         {QStringLiteral("RECURSO PRÓPRIO"), QStringLiteral("CIDE COMBUSTÍVEIS"), QStringLiteral("CONVÊNIO ESTADUAL")},
         {{QStringLiteral("MANUTENÇÃO DE VIAS"),
           {QStringLiteral("PAVIMENTAÇÃO"), QStringLiteral("CASCALHAMENTO DE ESTRADAS"), QStringLiteral("COMBUSTÍVEL MÁQUINAS")}},
          {QStringLiteral("ILUMINAÇÃO PÚBLICA"), {QStringLiteral("MATERIAL ELÉTRICO")}},
          {QStringLiteral("PRÉDIOS PÚBLICOS"), {QStringLiteral("REFORMAS E REPAROS")}}},
         {QStringLiteral("CIMENTO CP II SACO 50KG"), QStringLiteral("PEDRA BRITADA M3"), QStringLiteral("ÓLEO DIESEL S500"),
          QStringLiteral("LÂMPADA VAPOR SÓDIO 250W"), QStringLiteral("MASSA ASFÁLTICA TON"), QStringLiteral("VERGALHÃO 3/8"),
          QStringLiteral("HORA MÁQUINA MOTONIVELADORA"), QStringLiteral("REATOR ILUMINAÇÃO"), QStringLiteral("TINTA LÁTEX 18L")}},
        {QStringLiteral("ASSISTÊNCIA SOCIAL"), QStringLiteral("SOCIAL"), QStringLiteral("LÚCIA HELENA MARTINS"),
         {QStringLiteral("SUPERMERCADO BOM PREÇO LTDA"), QStringLiteral("CESTAS BÁSICAS SOLIDÁRIA LTDA"),
          QStringLiteral("FUNERÁRIA SÃO FRANCISCO LTDA"), QStringLiteral("DROGARIA SÃO JOÃO LTDA"),
          QStringLiteral("ÓTICA VISÃO CLARA LTDA ME"), QStringLiteral("MAGAZINE DO LAR LTDA")},
         {QStringLiteral("FUNDO MUNICIPAL DE ASSISTÊNCIA"), QStringLiteral("BLOCO PROTEÇÃO BÁSICA"), QStringLiteral("RECURSO PRÓPRIO")},
         {{QStringLiteral("BENEFÍCIOS EVENTUAIS"),
           {QStringLiteral("CESTAS BÁSICAS"), QStringLiteral("AUXÍLIO FUNERAL"), QStringLiteral("AUXÍLIO MEDICAMENTOS")}},
          {QStringLiteral("PROTEÇÃO SOCIAL BÁSICA"),
           {QStringLiteral("ÓCULOS E PRÓTESES"), QStringLiteral("ENXOVAL DE BEBÊ")}}},
         {QStringLiteral("CESTA BÁSICA COMPLETA"), QStringLiteral("URNA FUNERÁRIA"), QStringLiteral("MEDICAMENTO DE USO CONTÍNUO"),
          QStringLiteral("ÓCULOS DE GRAU"), QStringLiteral("ENXOVAL DE BEBÊ"), QStringLiteral("COLCHÃO SOLTEIRO"),
          QStringLiteral("LEITE INTEGRAL CX 12")}},
    };
    return s;
}

const QStringList &firstNames()
{
    static const QStringList n = {
        QStringLiteral("JOÃO"),    QStringLiteral("MARIA"),   QStringLiteral("JOSÉ"),     QStringLiteral("ANA"),
        QStringLiteral("FRANCISCO"), QStringLiteral("ANTÔNIA"), QStringLiteral("CARLOS"), QStringLiteral("FRANCISCA"),
        QStringLiteral("PAULO"),   QStringLiteral("ADRIANA"), QStringLiteral("LUCAS"),    QStringLiteral("JULIANA"),
        QStringLiteral("MÁRCIO"),  QStringLiteral("CONCEIÇÃO"), QStringLiteral("SEBASTIÃO"), QStringLiteral("BEATRIZ"),
    };
    return n;
}

const QStringList &lastNames()
{
    static const QStringList n = {
        QStringLiteral("DA SILVA"),  QStringLiteral("DOS SANTOS"), QStringLiteral("OLIVEIRA"),
        QStringLiteral("SOUZA"),     QStringLiteral("RODRIGUES"),  QStringLiteral("FERREIRA"),
        QStringLiteral("ALVES"),     QStringLiteral("PEREIRA"),    QStringLiteral("LIMA"),
        QStringLiteral("GONÇALVES"), QStringLiteral("RIBEIRO"),    QStringLiteral("CONCEIÇÃO"),
        QStringLiteral("ARAÚJO"),    QStringLiteral("MENDES"),
    };
    return n;
}

QString personName(QRandomGenerator &rng)
{
    const QStringList &f = firstNames();
    const QStringList &l = lastNames();
    // Draws a first name and two surnames separately, so both surnames can be the same.
    return QStringLiteral("%1 %2 %3")
        .arg(f[int(rng.bounded(quint32(f.size())))], l[int(rng.bounded(quint32(l.size())))],
             l[int(rng.bounded(quint32(l.size())))]);
}

const QVector<QStringList> &banks()
{
    // Each entry holds a single bank name, which callers take with first().
    static const QVector<QStringList> b = {
        {QStringLiteral("BANCO DO BRASIL")}, {QStringLiteral("CAIXA ECONÔMICA FEDERAL")},
        {QStringLiteral("BANCO SANTANDER")}, {QStringLiteral("BRADESCO")}, {QStringLiteral("ITAÚ UNIBANCO")},
    };
    return b;
}

// The menu items an ordinary operator does not see.
QStringList operatorHiddenItems()
{
    // These must match MenuDef names from menuTree() exactly, since writeGroupAccess hides an item
    // only when its name is in this list.
    return {QStringLiteral("Manutencao_de_Grupos"),       QStringLiteral("Manutencao_de_Secretarias"),
            QStringLiteral("Manutencao_de_Usuarios"),     QStringLiteral("Configura_Acesso"),
            QStringLiteral("Configuracao_da_Prefeitura"), QStringLiteral("Troca_Exclusao"),
            QStringLiteral("Limite_de_Gastos_Atividades")};
}

// Holds the codes created for one secretariat in seedDemo. The monthly loop draws every entry's
// keys from these lists, so entries never point at another secretariat's rows.
struct SecretariatRows
{
    int cdSetor = 0;
    int cdUsuario = 0;
    QVector<int> suppliers, resources, activities, beneficiaries;
};

} // namespace

Summary seedMinimum(Db &db)
{
    Summary s;
    // All base rows commit together at the end.
    DbTransaction tx(db);
    // Codes here are fixed at 1 rather than taken from nextCode, whatever rows the tables already
    // hold.
    insertRow(db, QStringLiteral("GERAL"),
              {{QStringLiteral("CDGERAL"), 1}, {QStringLiteral("USA_LIMITE_ATIVIDADE"), QStringLiteral("N")}});
    insertRow(db, QStringLiteral("EMPRESA"),
              {{QStringLiteral("CDEMPRESA"), 1},
               {QStringLiteral("NOME"), QStringLiteral("PREFEITURA MUNICIPAL DE SANTA CLARA DO OESTE")},
               {QStringLiteral("CNPJ"), QStringLiteral("45.127.863/0001-06")},
               {QStringLiteral("ENDERECO"), QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO")},
               {QStringLiteral("CIDADE"), QStringLiteral("SANTA CLARA DO OESTE")},
               {QStringLiteral("UF"), QStringLiteral("SP")}});
    insertRow(db, QStringLiteral("SETOR"),
              {{QStringLiteral("CDSETOR"), 1}, {QStringLiteral("NOME"), secretariats().first().name}});
    s.secretariats = 1;
    insertRow(db, QStringLiteral("GRUPO"),
              {{QStringLiteral("CDGRUPO"), 1}, {QStringLiteral("DESCRICAO"), QStringLiteral("ADMINISTRADORES")}});
    // The administrators' group gets a CONFIGACESSO row for every menu item, with none hidden.
    writeGroupAccess(db, 1, {});
    s.groups = 1;
    // User 1 is the administrator; seedDemo books about one plain entry in five under this code.
    insertRow(db, QStringLiteral("USUARIO"),
              {{QStringLiteral("CDUSUARIO"), 1},
               {QStringLiteral("CDGRUPO"), 1},
               {QStringLiteral("NOME"), QStringLiteral("ADMINISTRADOR DO SISTEMA")},
               {QStringLiteral("LOGIN"), masterLogin()},
               {QStringLiteral("SENHA"), masterPassword()},
               {QStringLiteral("MARTER"), QStringLiteral("S")},
               {QStringLiteral("HABILITADO"), QStringLiteral("S")},
               {QStringLiteral("CDSETOR"), 1}});
    s.users = 1;
    tx.commit();
    return s;
}

// Lists one login per secretariat definition with the password seedDemo writes for it, so the demo
// accounts can be listed without querying the database.
QVector<DemoUser> demoUsers()
{
    QVector<DemoUser> out;
    for (const SecretariatDef &d : secretariats())
        out.append({d.login, QStringLiteral("123"), d.name});
    return out;
}

Summary seedDemo(Db &db, quint32 seed, const QDate &lastMonth)
{
    Summary s;
    QRandomGenerator rng(seed);
    // Covers twelve months ending with lastMonth's: a lastMonth of 2026-05-20 gives 2025-06-01
    // through 2026-05-01.
    const QDate lastStart = monthStart(lastMonth);
    const QDate firstStart = lastStart.addMonths(-11);

    // Everything seedDemo writes shares this one transaction, committed at the end.
    DbTransaction tx(db);

    // The operators' group takes the next free code, and its members do not see
    // operatorHiddenItems.
    const int cdOperadores = nextCode(db, QStringLiteral("GRUPO"), QStringLiteral("CDGRUPO"));
    insertRow(db, QStringLiteral("GRUPO"),
              {{QStringLiteral("CDGRUPO"), cdOperadores},
               {QStringLiteral("DESCRICAO"), QStringLiteral("OPERADORES DAS SECRETARIAS")}});
    writeGroupAccess(db, cdOperadores, operatorHiddenItems());
    ++s.groups;

    QVector<SecretariatRows> made;
    for (const SecretariatDef &def : secretariats()) {
        SecretariatRows r;
        const QVariant existing =
            db.scalar(QStringLiteral("SELECT MIN(CDSETOR) FROM SETOR WHERE NOME = :NOME"),
                      {{QStringLiteral("NOME"), def.name}});
        // A secretariat with the same name is reused; this is how the one seedMinimum created
        // becomes the first definition's. Only a newly inserted secretariat counts in
        // s.secretariats.
        if (existing.isValid()) {
            r.cdSetor = int(existing.toLongLong());
        } else {
            r.cdSetor = nextCode(db, QStringLiteral("SETOR"), QStringLiteral("CDSETOR"));
            insertRow(db, QStringLiteral("SETOR"),
                      {{QStringLiteral("CDSETOR"), r.cdSetor}, {QStringLiteral("NOME"), def.name}});
            ++s.secretariats;
        }

        // Each definition adds one new user even when the secretariat already existed, placed in
        // the operators' group with password 123.
        r.cdUsuario = nextCode(db, QStringLiteral("USUARIO"), QStringLiteral("CDUSUARIO"));
        insertRow(db, QStringLiteral("USUARIO"),
                  {{QStringLiteral("CDUSUARIO"), r.cdUsuario},
                   {QStringLiteral("CDGRUPO"), cdOperadores},
                   {QStringLiteral("NOME"), def.userName},
                   {QStringLiteral("LOGIN"), def.login},
                   {QStringLiteral("SENHA"), QStringLiteral("123")},
                   {QStringLiteral("MARTER"), QStringLiteral("N")},
                   {QStringLiteral("HABILITADO"), QStringLiteral("S")},
                   {QStringLiteral("CDSETOR"), r.cdSetor}});
        ++s.users;

        // A name that appears in several definitions still gets a separate row and code in each
        // secretariat.
        for (const QString &name : def.suppliers) {
            const int cd = nextCode(db, QStringLiteral("FORNECEDOR"), QStringLiteral("CDFORNECEDOR"));
            // Each supplier draws a city, then a CNPJ with valid check digits, then an address, in
            // that order.
            const Place &p = pick(rng, places());
            insertRow(db, QStringLiteral("FORNECEDOR"),
                      {{QStringLiteral("CDFORNECEDOR"), cd},
                       {QStringLiteral("NOME"), name},
                       {QStringLiteral("CPFCNPJ"), makeCnpj(rng)},
                       {QStringLiteral("ENDERECO"), address(rng)},
                       {QStringLiteral("CIDADE"), QString::fromUtf8(p.city)},
                       {QStringLiteral("UF"), QLatin1String(p.uf)},
                       {QStringLiteral("CDSETOR"), r.cdSetor}});
            r.suppliers << cd;
            ++s.suppliers;
        }

        for (const QString &name : def.resources) {
            const int cd = nextCode(db, QStringLiteral("RECURSO"), QStringLiteral("CDRECURSO"));
            // The account number is five digits, a dash and one digit; the agency is from 100 to
            // 9998.
            insertRow(db, QStringLiteral("RECURSO"),
                      {{QStringLiteral("CDRECURSO"), cd},
                       {QStringLiteral("CDSETOR"), r.cdSetor},
                       {QStringLiteral("NOME"), name},
                       {QStringLiteral("NUMCONTA"), QStringLiteral("%1-%2").arg(digits(rng, 5), digits(rng, 1))},
                       {QStringLiteral("BANCO"), pick(rng, banks()).first()},
                       {QStringLiteral("AGENCIA"), int(rng.bounded(100, 9999))}});
            r.resources << cd;
            ++s.resources;
        }

        for (const ActivityGroupDef &g : def.groups) {
            const int cdGrupo = nextCode(db, QStringLiteral("GRUPOATIV"), QStringLiteral("CDGRUPO"));
            insertRow(db, QStringLiteral("GRUPOATIV"),
                      {{QStringLiteral("CDGRUPO"), cdGrupo},
                       {QStringLiteral("CDSETOR"), r.cdSetor},
                       {QStringLiteral("NOME"), g.name},
                       {QStringLiteral("GASTOTOT"), money(0)}});
            ++s.activityGroups;
            for (const QString &a : g.activities) {
                const int cd = nextCode(db, QStringLiteral("ATIVIDADE"), QStringLiteral("CDATIVIDADE"));
                insertRow(db, QStringLiteral("ATIVIDADE"),
                          {{QStringLiteral("CDATIVIDADE"), cd},
                           {QStringLiteral("NOME"), a},
                           {QStringLiteral("CDSETOR"), r.cdSetor},
                           {QStringLiteral("CDGRUPO"), cdGrupo},
                           {QStringLiteral("GASTOTOT"), money(100000000)},
                           {QStringLiteral("MARCAR"), QStringLiteral("N")}});
                r.activities << cd;
                ++s.activities;
            }
        }

        // Ten beneficiaries per secretariat, each registered 30 to 899 days before the first
        // seeded month.
        for (int i = 0; i < 10; ++i) {
            const int cd = nextCode(db, QStringLiteral("BENEFICIARIO"), QStringLiteral("CDBENEFICIARIO"));
            insertRow(db, QStringLiteral("BENEFICIARIO"),
                      {{QStringLiteral("CDBENEFICIARIO"), cd},
                       {QStringLiteral("NOME"), personName(rng)},
                       {QStringLiteral("CPF"), makeCpf(rng)},
                       {QStringLiteral("RG"), makeRg(rng)},
                       {QStringLiteral("LOGRADOURO"), address(rng)},
                       {QStringLiteral("CIDADE"), QStringLiteral("SANTA CLARA DO OESTE")},
                       {QStringLiteral("DTCADASTRO"), firstStart.addDays(-int(rng.bounded(30, 900)))},
                       {QStringLiteral("CDSETOR"), r.cdSetor}});
            r.beneficiaries << cd;
            ++s.beneficiaries;
        }
        made << r;
    }

    // One statement text serves both plain entries and requisition items; only the bound values
    // differ.
    const QString insertEntry = QStringLiteral(
        "INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDUSUARIO, "
        "DESCRICAO, DATA, VALOR, DTPGTO, OBS, CDBENEFICIARIO, CDSETOR, QUANT, EMPENHADO, DTSALDO, "
        "VALUNIT, CDAUTORIZACAO, MONTAR) VALUES (:CDLANCAMENTO, :CDATIVIDADE, :CDFORNECEDOR, "
        ":CDRECURSO, :CDUSUARIO, :DESCRICAO, :DATA, :VALOR, :DTPGTO, :OBS, :CDBENEFICIARIO, "
        ":CDSETOR, :QUANT, :EMPENHADO, :DTSALDO, :VALUNIT, :CDAUTORIZACAO, :MONTAR)");

    // made and secretariats() are walked in step, so index si gives both a secretariat's codes and
    // its definition.
    for (int si = 0; si < made.size(); ++si) {
        const SecretariatRows &r = made[si];
        const SecretariatDef &def = secretariats()[si];
        // Keyed by year because the twelve months can span two years; the first requisition dated
        // in a new year restarts at 001.
        QHash<int, int> numbersOfYear; // requisitions are numbered per year
        for (QDate month = firstStart; month <= lastStart; month = month.addMonths(1)) {
            // Holds each supplier's purchases for this month in cents. It decides the payments
            // below and starts empty every month.
            QHash<int, qint64> debitOfSupplier;
            const int days = month.daysInMonth();

            // 8 to 15 plain entries a month, dated on any day of it, since bounded(days) gives 0
            // to days - 1.
            const int plain = int(rng.bounded(8, 16));
            for (int i = 0; i < plain; ++i) {
                const QDate data = month.addDays(int(rng.bounded(days)));
                const int quant = int(rng.bounded(1, 6));
                const qint64 unit = qint64(rng.bounded(500, 250000));
                const int forn = pick(rng, r.suppliers);
                // Two entries in three are committed, and only those get a payment date, 5 to 39
                // days after the entry.
                const bool committed = rng.bounded(3) != 0;
                // The braced list is evaluated left to right, so the random draws happen in this
                // order; moving a field changes what a given seed produces. About one entry in
                // five goes to user 1, half carry an OBS, and a third carry a beneficiary.
                SqlParams p{{QStringLiteral("CDLANCAMENTO"), db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"))},
                            {QStringLiteral("CDATIVIDADE"), pick(rng, r.activities)},
                            {QStringLiteral("CDFORNECEDOR"), forn},
                            {QStringLiteral("CDRECURSO"), pick(rng, r.resources)},
                            {QStringLiteral("CDUSUARIO"), rng.bounded(5) == 0 ? 1 : r.cdUsuario},
                            {QStringLiteral("DESCRICAO"), pick(rng, def.purchases)},
                            {QStringLiteral("DATA"), data},
                            {QStringLiteral("VALOR"), money(quant * unit)},
                            {QStringLiteral("DTPGTO"), committed ? QVariant(data.addDays(int(rng.bounded(5, 40)))) : QVariant()},
                            {QStringLiteral("OBS"), rng.bounded(2) ? QVariant(QStringLiteral("EMPENHO %1/%2").arg(rng.bounded(1, 900)).arg(data.year())) : QVariant()},
                            {QStringLiteral("CDBENEFICIARIO"), rng.bounded(3) == 0 ? QVariant(pick(rng, r.beneficiaries)) : QVariant()},
                            {QStringLiteral("CDSETOR"), r.cdSetor},
                            {QStringLiteral("QUANT"), quant},
                            {QStringLiteral("EMPENHADO"), committed ? QStringLiteral("S") : QStringLiteral("N")},
                            {QStringLiteral("DTSALDO"), monthStart(data)},
                            {QStringLiteral("VALUNIT"), money(unit)},
                            {QStringLiteral("CDAUTORIZACAO"), QVariant()},
                            {QStringLiteral("MONTAR"), QStringLiteral("N")}};
                db.exec(insertEntry, p);
                // The entry's value adds to its supplier's debit for the month.
                debitOfSupplier[forn] += quant * unit;
                ++s.entries;
            }

            // One to three requisitions a month, each with a header, 2 to 5 item entries and a
            // total.
            const int requisitions = int(rng.bounded(1, 4));
            for (int q = 0; q < requisitions; ++q) {
                const int cdAuto = int(db.procedureCode(QStringLiteral("INCREMENTA_CD_AUTO")));
                const QDate data = month.addDays(int(rng.bounded(days)));
                // Requisitions are numbered per secretariat and year, padded to three digits: the
                // third of 2025 becomes 003/2025.
                const int number = ++numbersOfYear[data.year()];
                const QString numAuto = QStringLiteral("%1/%2").arg(number, 3, 10, QLatin1Char('0')).arg(data.year());
                const QString authText = QStringLiteral("AUT. %1 - %2").arg(numAuto, def.login);
                const int forn = pick(rng, r.suppliers);
                const int ativ = pick(rng, r.activities);
                const int rec = pick(rng, r.resources);
                const int benef = pick(rng, r.beneficiaries);
                // Three requisitions in four are committed. The header and items share the flag,
                // and committed items get a payment date 10 to 44 days later.
                const bool committed = rng.bounded(4) != 0;
                const QString flag = committed ? QStringLiteral("S") : QStringLiteral("N");
                const int items = int(rng.bounded(2, 6));

                // The header goes first: its items refer to it.
                insertRow(db, QStringLiteral("AUTORIZACAO"),
                          {{QStringLiteral("CDAUTORIZACAO"), cdAuto},
                           {QStringLiteral("CDSETOR"), r.cdSetor},
                           {QStringLiteral("NUMAUTO"), numAuto},
                           {QStringLiteral("DATA"), data},
                           {QStringLiteral("TOTAL"), money(0)},
                           {QStringLiteral("ITENS"), 0},
                           {QStringLiteral("CDATIVIDADE"), ativ},
                           {QStringLiteral("CDRECURSO"), rec},
                           {QStringLiteral("CDBENEFICIARIO"), benef},
                           {QStringLiteral("CDFORNECEDOR"), forn},
                           {QStringLiteral("AUTORIZACAO"), authText},
                           {QStringLiteral("EMPENHADO"), flag}});
                // Sums the item values in cents: a quantity of 1 to 24 times a unit price of 150
                // to 89999.
                qint64 total = 0;
                for (int i = 0; i < items; ++i) {
                    const int quant = int(rng.bounded(1, 25));
                    const qint64 unit = qint64(rng.bounded(150, 90000));
                    SqlParams p{{QStringLiteral("CDLANCAMENTO"), db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTO"))},
                                {QStringLiteral("CDATIVIDADE"), ativ},
                                {QStringLiteral("CDFORNECEDOR"), forn},
                                {QStringLiteral("CDRECURSO"), rec},
                                {QStringLiteral("CDUSUARIO"), r.cdUsuario},
                                {QStringLiteral("DESCRICAO"), pick(rng, def.purchases)},
                                {QStringLiteral("DATA"), data},
                                {QStringLiteral("VALOR"), money(quant * unit)},
                                {QStringLiteral("DTPGTO"), committed ? QVariant(data.addDays(int(rng.bounded(10, 45)))) : QVariant()},
                                {QStringLiteral("OBS"), authText},
                                {QStringLiteral("CDBENEFICIARIO"), benef},
                                {QStringLiteral("CDSETOR"), r.cdSetor},
                                {QStringLiteral("QUANT"), quant},
                                {QStringLiteral("EMPENHADO"), flag},
                                {QStringLiteral("DTSALDO"), monthStart(data)},
                                {QStringLiteral("VALUNIT"), money(unit)},
                                {QStringLiteral("CDAUTORIZACAO"), cdAuto},
                                {QStringLiteral("MONTAR"), QStringLiteral("N")}};
                    db.exec(insertEntry, p);
                    total += quant * unit;
                    ++s.entries;
                }
                // The header was written with a zero total and no items; this sets the real sum
                // and item count once all items exist.
                db.exec(QStringLiteral("UPDATE AUTORIZACAO SET TOTAL = :TOTAL, ITENS = :ITENS "
                                       "WHERE CDAUTORIZACAO = :CD"),
                        {{QStringLiteral("TOTAL"), money(total)},
                         {QStringLiteral("ITENS"), items},
                         {QStringLiteral("CD"), cdAuto}});
                // The whole requisition counts as one debit to its supplier.
                debitOfSupplier[forn] += total;
                ++s.requisitions;
            }

            // Payments follow the month's purchases, mostly in part, so balances stay open.
            QList<int> owed = debitOfSupplier.keys();
            // QHash iteration order is not stable between runs, so the suppliers are sorted before
            // the draws below; otherwise the same seed could pay different suppliers.
            std::sort(owed.begin(), owed.end());
            for (int forn : owed) {
                // About one supplier in four goes unpaid this month.
                if (rng.bounded(4) == 0)
                    continue;
                // Pays 50 to 100 percent of the debit, rounded down: a debit of 10000 cents with a
                // draw of 73 pays 7300.
                const qint64 paid = debitOfSupplier[forn] * qint64(rng.bounded(50, 101)) / 100;
                // No credit row is written for a zero amount.
                if (paid <= 0)
                    continue;
                const QDate data = month.addDays(int(rng.bounded(days)));
                // Credit codes come from their own procedure, separate from entry codes.
                insertRow(db, QStringLiteral("LANCAMENTOCREDITO"),
                          {{QStringLiteral("CDLANCAMENTO"), db.procedureCode(QStringLiteral("INCREMENTA_CD_LANCAMENTOCRED"))},
                           {QStringLiteral("CDSETOR"), r.cdSetor},
                           {QStringLiteral("CDUSUARIO"), r.cdUsuario},
                           {QStringLiteral("DATA"), data},
                           {QStringLiteral("DTSALDO"), monthStart(data)},
                           {QStringLiteral("VALOR"), money(paid)},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("PAGAMENTO NF %1").arg(rng.bounded(1000, 99999))},
                           {QStringLiteral("CDFORNECEDOR"), forn}});
                ++s.credits;
            }
        }
    }

    tx.commit();
    return s;
}

int seedBulkEntries(Db &db, int cdSetor, int count, quint32 seed)
{
    // With the same seed and the same existing rows, the masters come out the same. The entries
    // come from the server-side generator, seeded with the same value.
    QRandomGenerator rng(seed);
    DbTransaction tx(db);

    // Inserts n rows of one master table with consecutive codes from nextCode onward, adding the
    // code and cdSetor to whatever row(i) returns, and returns the first code. The block below
    // relies on the codes being first to first + n - 1.
    auto addMasters = [&](const QString &table, const QString &codeCol, int n,
                          const std::function<SqlParams(int)> &row) {
        const int first = nextCode(db, table, codeCol);
        for (int i = 0; i < n; ++i) {
            SqlParams p = row(i);
            p.insert(codeCol, first + i);
            p.insert(QStringLiteral("CDSETOR"), cdSetor);
            insertRow(db, table, p);
        }
        return first;
    };
    // A single activity group that every load activity joins.
    const int cdGrupo = addMasters(QStringLiteral("GRUPOATIV"), QStringLiteral("CDGRUPO"), 1, [](int) {
        return SqlParams{{QStringLiteral("NOME"), QStringLiteral("GRUPO DE CARGA")}};
    });
    // Sizes of each master range; the block draws keys as first + MOD(draw, size).
    const int nAtiv = 20, nForn = 40, nRec = 5, nBenef = 50, nAuto = 100;
    const int firstAtiv = addMasters(QStringLiteral("ATIVIDADE"), QStringLiteral("CDATIVIDADE"), nAtiv, [&](int i) {
        return SqlParams{{QStringLiteral("NOME"), QStringLiteral("ATIVIDADE DE CARGA %1").arg(i + 1)},
                         {QStringLiteral("CDGRUPO"), cdGrupo},
                         {QStringLiteral("GASTOTOT"), money(100000000)},
                         {QStringLiteral("MARCAR"), QStringLiteral("N")}};
    });
    const int firstForn = addMasters(QStringLiteral("FORNECEDOR"), QStringLiteral("CDFORNECEDOR"), nForn, [&](int i) {
        // The random draws happen inside row(i) in index order, so master content depends on the
        // order of these calls.
        const Place &p = pick(rng, places());
        return SqlParams{{QStringLiteral("NOME"), QStringLiteral("FORNECEDOR DE CARGA %1 LTDA").arg(i + 1)},
                         {QStringLiteral("CPFCNPJ"), makeCnpj(rng)},
                         {QStringLiteral("ENDERECO"), address(rng)},
                         {QStringLiteral("CIDADE"), QString::fromUtf8(p.city)},
                         {QStringLiteral("UF"), QLatin1String(p.uf)}};
    });
    const int firstRec = addMasters(QStringLiteral("RECURSO"), QStringLiteral("CDRECURSO"), nRec, [&](int i) {
        return SqlParams{{QStringLiteral("NOME"), QStringLiteral("RECURSO DE CARGA %1").arg(i + 1)},
                         {QStringLiteral("NUMCONTA"), digits(rng, 6)},
                         {QStringLiteral("BANCO"), pick(rng, banks()).first()},
                         {QStringLiteral("AGENCIA"), int(rng.bounded(100, 9999))}};
    });
    const int firstBenef = addMasters(QStringLiteral("BENEFICIARIO"), QStringLiteral("CDBENEFICIARIO"), nBenef, [&](int) {
        return SqlParams{{QStringLiteral("NOME"), personName(rng)},
                         {QStringLiteral("CPF"), makeCpf(rng)},
                         {QStringLiteral("RG"), makeRg(rng)},
                         {QStringLiteral("LOGRADOURO"), address(rng)},
                         {QStringLiteral("CIDADE"), QStringLiteral("SANTA CLARA DO OESTE")},
                         {QStringLiteral("DTCADASTRO"), QDate(2024, 3, 1)}};
    });
    // The first authorization code is fetched before the loop and marks the start of the range the
    // entries draw from.
    const int firstAuto = int(db.procedureCode(QStringLiteral("INCREMENTA_CD_AUTO")));
    for (int i = 0; i < nAuto; ++i) {
        const int cd = i == 0 ? firstAuto : int(db.procedureCode(QStringLiteral("INCREMENTA_CD_AUTO")));
        // Authorizations are dated every three days from 2026-01-01 and numbered 001/2026 upward;
        // all point at the first activity and the first supplier.
        insertRow(db, QStringLiteral("AUTORIZACAO"),
                  {{QStringLiteral("CDAUTORIZACAO"), cd},
                   {QStringLiteral("CDSETOR"), cdSetor},
                   {QStringLiteral("NUMAUTO"), QStringLiteral("%1/2026").arg(i + 1, 3, 10, QLatin1Char('0'))},
                   {QStringLiteral("DATA"), QDate(2026, 1, 1).addDays(i * 3)},
                   {QStringLiteral("CDATIVIDADE"), firstAtiv},
                   {QStringLiteral("CDFORNECEDOR"), firstForn},
                   {QStringLiteral("AUTORIZACAO"), QStringLiteral("AUTORIZAÇÃO DE CARGA %1").arg(i + 1)},
                   {QStringLiteral("EMPENHADO"), QStringLiteral("N")}});
    }
    // Taken as the end of the range, so entries draw CDAUTORIZACAO from firstAuto to this code.
    // The range holds while the procedure hands out rising, consecutive codes.
    const int lastAuto = int(db.scalar(QStringLiteral("SELECT MAX(CDAUTORIZACAO) FROM AUTORIZACAO")).toLongLong());
    // The lowest user code, which is user 1 once seedMinimum has run; every bulk entry uses it.
    const int cdUsuario = int(db.scalar(QStringLiteral("SELECT MIN(CDUSUARIO) FROM USUARIO")).toLongLong());

    // One statement generates every row inside the database: a row-by-row round trip
    // through the driver costs far more than the insert itself. Variables inside the
    // INSERT are written ": X" so that Db does not take them for parameters to bind.
    const QString block = QStringLiteral(R"(
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE X BIGINT = %1;
  DECLARE C INTEGER;
  DECLARE D DATE;
  DECLARE Q INTEGER;
  DECLARE U BIGINT;
  DECLARE R1 INTEGER;
  DECLARE R2 INTEGER;
  DECLARE R3 INTEGER;
BEGIN
  WHILE (I < %2) DO
  BEGIN
    C = (SELECT CODIGO FROM INCREMENTA_CD_LANCAMENTO);
    /* Only the high bits of this generator are random enough: each draw takes bits 16-30. */
    X = MOD(X * 1103515245 + 12345, 2147483648);
    D = DATEADD(MOD(X / 65536, 365) DAY TO DATE '2026-01-01');
    X = MOD(X * 1103515245 + 12345, 2147483648);
    Q = 1 + MOD(X / 65536, 20);
    X = MOD(X * 1103515245 + 12345, 2147483648);
    U = 100 + MOD(X / 65536, 20000) * 100 + MOD(X / 1024, 64);
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R1 = X / 65536;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R2 = X / 65536;
    X = MOD(X * 1103515245 + 12345, 2147483648);
    R3 = X / 65536;
    INSERT INTO LANCAMENTO (CDLANCAMENTO, CDATIVIDADE, CDFORNECEDOR, CDRECURSO, CDUSUARIO,
      DESCRICAO, DATA, VALOR, DTPGTO, OBS, CDBENEFICIARIO, CDSETOR, QUANT, EMPENHADO, DTSALDO,
      VALUNIT, CDAUTORIZACAO, MONTAR)
    VALUES (: C, %3 + MOD(: R1, %4), %5 + MOD(: R2, %6), %7 + MOD(: R3, %8), %9,
      CASE MOD(: R1 / 32, 8)
        WHEN 0 THEN 'MATERIAL DE EXPEDIENTE DIVERSO'
        WHEN 1 THEN 'COMBUSTÍVEL PARA VEÍCULOS DA FROTA MUNICIPAL'
        WHEN 2 THEN 'MEDICAMENTOS'
        WHEN 3 THEN 'SERVIÇOS DE MANUTENÇÃO PREDIAL'
        WHEN 4 THEN 'GÊNEROS ALIMENTÍCIOS PARA MERENDA'
        WHEN 5 THEN 'PEÇAS DE REPOSIÇÃO'
        WHEN 6 THEN 'LOCAÇÃO DE EQUIPAMENTOS'
        ELSE 'MATERIAL DE LIMPEZA E HIGIENE' END,
      : D, : Q * : U * 0.01, DATEADD(MOD(: R2 / 64, 60) DAY TO : D),
      'EMPENHO ' || (1 + MOD(: R3 / 8, 999)) || '/2026',
      %10 + MOD(: R2 / 4, %11), %12, : Q, CASE MOD(: R3 / 16384, 2) WHEN 0 THEN 'S' ELSE 'N' END,
      : D - EXTRACT(DAY FROM : D) + 1, : U * 0.01, %13 + MOD(: R1 / 4, %14), 'N');
    I = I + 1;
  END
END)")
                              .arg(qint64(seed) % 2147483648)
                              .arg(count)
                              .arg(firstAtiv).arg(nAtiv)
                              .arg(firstForn).arg(nForn)
                              .arg(firstRec).arg(nRec)
                              .arg(cdUsuario)
                              .arg(firstBenef).arg(nBenef)
                              .arg(cdSetor)
                              .arg(firstAuto).arg(lastAuto - firstAuto + 1);
    // X starts from the seed reduced below 2^31. %3 to %14 are the range starts and sizes above,
    // and QString::arg reads %10 to %14 as two-digit markers. Each row takes C from
    // INCREMENTA_CD_LANCAMENTO, a date within the 365 days from 2026-01-01, a quantity of 1 to 20
    // and a unit price of 100 to 2000063 hundredths. DTSALDO subtracts the day of the month and
    // adds one, so 2026-03-17 gives 2026-03-01.
    db.exec(block);
    // Masters, authorizations and entries commit together.
    tx.commit();
    // Returns the requested count, which is the number of rows the block's loop inserts.
    return count;
}

} // namespace DemoData
