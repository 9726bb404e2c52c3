/*
 * Keeps the single Shell pointer for the run and derives two values from its open records. Both
 * return false or an empty name when the record is null, closed or empty, so callers need not
 * check first.
 */
#include "data/Shell.h"

#include "platform/ClientDataSet.h"

namespace {
Shell *g_shell = nullptr;
}

Shell *Shell::instance() { return g_shell; }

void Shell::setInstance(Shell *shell) { g_shell = shell; }

bool Shell::usaLimiteAtividade() const
{
    ClientDataSet *g = geral();
    if (!g || !g->isOpen() || g->isEmpty())
        return false;
    return g->value(QStringLiteral("USA_LIMITE_ATIVIDADE")).toString() == QLatin1String("S");
}

QString Shell::nomeEmpresa() const
{
    ClientDataSet *e = empresa();
    if (!e || !e->isOpen() || e->isEmpty())
        return {};
    return e->value(QStringLiteral("NOME")).toString();
}
