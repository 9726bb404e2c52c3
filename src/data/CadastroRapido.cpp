/*
 * Holds one quick-add runner for the whole run. Until setRunner is called, executa does nothing.
 */
#include "data/CadastroRapido.h"

namespace CadastroRapido {

namespace {
Runner &runner()
{
    static Runner r;
    return r;
}
} // namespace

void executa(Tipo tipo, QWidget *parent)
{
    if (runner())
        runner()(tipo, parent);
}

void setRunner(Runner r) { runner() = std::move(r); }

} // namespace CadastroRapido
