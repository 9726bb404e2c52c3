/*
 * Shows one dimension's members as a check list, where checked means shown, and hands back the
 * unchecked ones as the excluded set. The constructor checks each member that is not in the given
 * excluded set. run() shows the dialog modally and, after OK, reads the list back through
 * excluded(). Cancel yields no value, so the caller keeps its current filter.
 */
#include "platform/pivot/PivotFilterDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

PivotFilterDialog::PivotFilterDialog(const QString &caption, const QStringList &members,
                                     const QSet<QString> &excluded, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Itens de %1 a mostrar:").arg(caption), this));
    m_list = new QListWidget(this);
    m_list->setUniformItemSizes(true);
    for (const QString &m : members) {
        auto *item = new QListWidgetItem(m, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A name in excluded that is not among members gets no item, so it drops out of the set
        // that excluded() returns.
        item->setCheckState(excluded.contains(m) ? Qt::Unchecked : Qt::Checked);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    layout->addWidget(m_list, 1);

    auto *marks = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("Marcar todos"), this);
    auto *none = new QPushButton(QStringLiteral("Desmarcar todos"), this);
    // With autoDefault off, Enter goes to OK instead of to whichever of these buttons has focus.
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    marks->addWidget(all);
    marks->addWidget(none);
    marks->addStretch(1);
    layout->addLayout(marks);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The height allows 6 to 24 list rows plus 150 px for the label and buttons: 3 members still
    // size for 6 rows, 100 for 24, and the list scrolls past that.
    const int rows = std::clamp(int(members.size()), 6, 24);
    resize(420, rows * m_list->fontMetrics().height() + 150);
    m_list->setFocus();
}

void PivotFilterDialog::setAllChecked(bool checked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QSet<QString> PivotFilterDialog::excluded() const
{
    QSet<QString> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked)
            out.insert(m_list->item(i)->text());
    return out;
}

std::optional<QSet<QString>> PivotFilterDialog::run(QWidget *parent, const QString &caption,
                                                    const QStringList &members,
                                                    const QSet<QString> &excluded)
{
    PivotFilterDialog dialog(caption, members, excluded, parent);
    // exec() blocks in a modal loop; the dialog lives on the stack, so its result must be read
    // before run returns.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.excluded();
}
