#pragma once

#include <functional>

class QWidget;

// The quick-add dialogs as the movement screens reach them: a missing activity, supplier,
// resource or beneficiary is added without leaving the screen. The dialogs live with the
// master data and are plugged in where the program is composed; the caller reopens its list
// after the call returns.
namespace CadastroRapido {

enum class Tipo { Atividade, Fornecedor, Recurso, Beneficiario };

// Shows the dialog of that kind modally; returns when it closes.
void executa(Tipo tipo, QWidget *parent);

using Runner = std::function<void(Tipo tipo, QWidget *parent)>;
void setRunner(Runner runner);

} // namespace CadastroRapido
