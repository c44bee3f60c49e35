// The rows of the jobs tab as a list model, so the view makes delegates only for the rows on
// screen (the board may hold thousands of jobs). Each row has a kind, a stable key and its
// display-ready fields. Setting new rows keeps the rows whose key stays in place: rows are
// removed and inserted only between the unchanged start and end, and only rows whose fields
// changed are reported, so the list keeps its scroll position across refreshes.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

struct JobsRow {
    QString kind; // offline, online, cash, head, code, run, wait, pickup, job, empty, loading
    QString key;
    QVariantMap fields;
    bool operator==(const JobsRow &) const = default;
};

class JobsRows : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, FieldsRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<JobsRow> &rows() const { return m_rows; }
    void setRows(QList<JobsRow> rows);
    // The first row with this key, or nullptr.
    const JobsRow *find(const QString &key) const;

private:
    QList<JobsRow> m_rows;
};
