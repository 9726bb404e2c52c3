#pragma once

#include <QString>
#include <QWidget>

class ClientDataSet;
class DbGrid;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A searchable list as the screens show it: the filter caption along the top (with room for
// buttons at its right), the grid, room for totals below. A click on a title searches that
// column with the type-to-search dialog and remembers the column for the screen class.
class TPainelConsulta : public QWidget
{
    Q_OBJECT
public:
    TPainelConsulta(const QString &screenClass, QWidget *parent = nullptr);

    // The remembered search column of a screen class; lasts for the whole run.
    static QString &campoBusca(const QString &screenClass);

    void setDataSet(ClientDataSet *ds, const QStringList &columns);
    DbGrid *grid() const { return m_grid; }
    QLabel *caption() const { return m_caption; }
    // Along the top, right of the caption.
    QHBoxLayout *topo() const { return m_topo; }
    // Under the grid.
    QVBoxLayout *rodape() const { return m_rodape; }

    void GridTitleButtonClick(const QString &field);
    // The title click of the grid's current column, for the keyboard (Ctrl+F).
    void buscaColunaAtual();

private:
    QString m_screenClass;
    QLabel *m_caption;
    DbGrid *m_grid;
    QHBoxLayout *m_topo;
    QVBoxLayout *m_rodape;
};
