#pragma once

#include "directory/views/DirectoryRecordSections.h"

#include <QString>

namespace orvo {

// The labelled value line of the Directory's record pages: the label in
// capitals on the left, the value (already formatted by the caller) on the
// right. An address marked as one is a mail link when it is usable; every
// other value is plain selectable text. Callers leave absent facts out.
class DetailRow final : public QWidget
{
    Q_OBJECT

public:
    DetailRow(const QString &label, const QString &value, bool isEmail, QWidget *parent = nullptr);

    const QString &label() const noexcept { return m_label; }
    const QString &value() const noexcept { return m_value; }
    bool isEmail() const noexcept { return m_isEmail; }
    DirectoryRecordRow *row() const { return m_row; }

private:
    QString m_label;
    QString m_value;
    bool m_isEmail = false;
    DirectoryRecordRow *m_row = nullptr;
};

} // namespace orvo
