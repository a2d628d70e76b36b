#pragma once

#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>

namespace orvo {

// Replaces `content` (built inside `parent`) by an empty column, which the
// caller fills and adds to `parent`'s layout. The old content goes once its
// own handlers have returned: a button may rebuild the view it sits in.
inline QVBoxLayout *storyDocumentsFreshColumn(QWidget *&content, QWidget *parent, QMargins margins, int spacing)
{
    if (content) {
        content->hide();
        content->setParent(nullptr);
        content->deleteLater();
    }
    content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

} // namespace orvo
