/*
 * Any name asked for gets the next free index; text then looks that name up in the row's map, so a
 * row lacking it prints empty.
 */
#include "platform/report/PlainRowSource.h"

int PlainRowSource::columnIndex(const QString &name) const
{
    auto it = m_index.constFind(name);
    if (it != m_index.constEnd())
        return *it;
    m_names.append(name);
    m_index.insert(name, int(m_names.size()) - 1);
    return int(m_names.size()) - 1;
}

QString PlainRowSource::text(int row, int column) const
{
    if (column < 0 || column >= m_names.size())
        return QString();
    return m_rows.at(row).value(m_names.at(column));
}
