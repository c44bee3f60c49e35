/*
 * Holds the job rows for a list view and takes each new full list by comparing keys from both
 * ends, so the view hears of changed, removed and inserted rows instead of a model reset. The view
 * reads a row through three roles, and every change to the rows goes through one setter.
 */
#include "jobs_rows.h"

int JobsRows::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant JobsRows::data(const QModelIndex &index, int role) const {
    // An index past the end, or one with a parent, gives an empty value instead of reaching into
    // the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const JobsRow &row = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return row.kind;
    case KeyRole:
        return row.key;
    case FieldsRole:
        return row.fields;
    default:
        return {};
    }
}

QHash<int, QByteArray> JobsRows::roleNames() const {
    return {{KindRole, "kind"}, {KeyRole, "key"}, {FieldsRole, "fields"}};
}

const JobsRow *JobsRows::find(const QString &key) const {
    for (const JobsRow &row : m_rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

void JobsRows::setRows(QList<JobsRow> rows) {
    const qsizetype oldCount = m_rows.size(), newCount = rows.size();
    // The unchanged start and end, by key.
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_rows[head].key == rows[head].key)
        ++head;
    // The tail stops where the head ends, so no row is counted twice. From keys a, b, c, d to a,
    // x, d the head is 1 and the tail 1: rows 1 to 2 go, then row 1 comes.
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           m_rows[oldCount - 1 - tail].key == rows[newCount - 1 - tail].key)
        ++tail;
    // Rows kept at the start whose fields changed.
    for (qsizetype i = 0; i < head; ++i) {
        if (!(m_rows[i] == rows[i])) {
            m_rows[i] = rows[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    // The middle goes and comes whole.
    if (oldCount - head - tail > 0) {
        beginRemoveRows({}, int(head), int(oldCount - tail - 1));
        m_rows.remove(head, oldCount - head - tail);
        endRemoveRows();
    }
    if (newCount - head - tail > 0) {
        beginInsertRows({}, int(head), int(newCount - tail - 1));
        m_rows.insert(head, newCount - head - tail, JobsRow{});
        for (qsizetype i = head; i < newCount - tail; ++i)
            m_rows[i] = std::move(rows[i]);
        endInsertRows();
    }
    // Rows kept at the end whose fields changed.
    for (qsizetype i = newCount - tail; i < newCount; ++i) {
        // The list has newCount rows by now, so i names the same row in both lists.
        if (!(m_rows[i] == rows[i])) {
            m_rows[i] = std::move(rows[i]);
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
}
