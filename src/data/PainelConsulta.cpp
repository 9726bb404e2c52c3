/*
 * Lays out a searchable list: the caption and top row, the grid, and a footer. It turns a title
 * click, or Ctrl+F on the current column, into the shared title-click search. The screen class's
 * remembered column is passed by reference, so the search can update it for the next time.
 */
#include "data/PainelConsulta.h"

#include "data/U_Biblioteca.h"
#include "platform/ClientDataSet.h"
#include "platform/DbGrid.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

QString &TPainelConsulta::campoBusca(const QString &screenClass)
{
    // operator[] creates an empty entry the first time a screen class asks. All panels of the same
    // class share that one entry.
    static QHash<QString, QString> remembered;
    return remembered[screenClass];
}

TPainelConsulta::TPainelConsulta(const QString &screenClass, QWidget *parent)
    : QWidget(parent), m_screenClass(screenClass)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_topo = new QHBoxLayout;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Painel_Consulta1"));
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setMinimumHeight(24);
    m_topo->addWidget(m_caption, 1);
    root->addLayout(m_topo);
    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    root->addWidget(m_grid, 1);
    m_rodape = new QVBoxLayout;
    root->addLayout(m_rodape);
    connect(m_grid, &DbGrid::titleButtonClicked, this, &TPainelConsulta::GridTitleButtonClick);
}

void TPainelConsulta::setDataSet(ClientDataSet *ds, const QStringList &columns)
{
    m_grid->setDataSet(ds);
    m_grid->setColumnList(columns);
}

void TPainelConsulta::GridTitleButtonClick(const QString &field)
{
    // With no dataset bound, a title click does nothing.
    if (!m_grid->dataSet())
        return;
    Biblioteca::tituloClick(*m_grid->dataSet(), field, campoBusca(m_screenClass), *m_grid, m_caption,
                            QString(), QString());
}

void TPainelConsulta::buscaColunaAtual()
{
    if (!m_grid->dataModel())
        return;
    const int c = m_grid->currentColumn();
    const auto &cols = m_grid->dataModel()->columns();
    // An out-of-range column, including -1 when no cell is current, does nothing.
    if (c >= 0 && c < cols.size())
        GridTitleButtonClick(cols[c].field);
}
