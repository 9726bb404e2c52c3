#pragma once

#include <QDialog>
#include <QSet>
#include <QStringList>
#include <optional>

class QListWidget;

// The members of one dimension as a check list: unchecked members are filtered out.
class PivotFilterDialog : public QDialog
{
    Q_OBJECT
public:
    PivotFilterDialog(const QString &caption, const QStringList &members,
                      const QSet<QString> &excluded, QWidget *parent = nullptr);

    // The members left unchecked, or nothing when cancelled.
    static std::optional<QSet<QString>> run(QWidget *parent, const QString &caption,
                                            const QStringList &members,
                                            const QSet<QString> &excluded);

    QSet<QString> excluded() const;
    QListWidget *list() const { return m_list; }
    void setAllChecked(bool checked);

private:
    QListWidget *m_list;
};
