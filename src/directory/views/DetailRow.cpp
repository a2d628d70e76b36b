/*
 * Builds one labelled line of a record page by wrapping a single DirectoryRecordRow in a layout
 * without margins.
 */
#include "directory/views/DetailRow.h"

#include "design/theme/Fonts.h"
#include "directory/views/DirectorySearchToolbar.h"

#include <QVBoxLayout>

namespace orvo {

DetailRow::DetailRow(const QString &label, const QString &value, bool isEmail, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_isEmail(isEmail)
{
    setObjectName(QStringLiteral("detailRow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The flag alone decides: the value isn't examined here, so an address passed without it is
    // shown as ordinary text.
    if (isEmail) {
        auto *address = new DirectoryEmailText(value, interFont(13));
        address->setObjectName(QStringLiteral("rowValue"));
        m_row = new DirectoryRecordRow(label, address, this);
    } else {
        m_row = DirectoryRecordRow::text(label, value, this);
    }
    layout->addWidget(m_row);
}

} // namespace orvo
