#pragma once

#include "publishing/records/EditorialStoryRecords.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace orvo {

class OrvoFilterMenu;

// The requirements block of a Story or a format: text and images, each with
// its route (shown while its kind is on; turning a kind off keeps its route),
// and a hint while they are not usable. Edits are announced; the owner keeps
// the content.
class EditorialContentFields final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialContentFields(QWidget *parent = nullptr);

    void setContent(const EditorialContent &content);
    const EditorialContent &content() const noexcept { return m_content; }
    QCheckBox *textBox() const { return m_text; }
    QCheckBox *imagesBox() const { return m_images; }
    OrvoFilterMenu *textRouteMenu() const { return m_textRoute; }
    OrvoFilterMenu *imageRouteMenu() const { return m_imageRoute; }
    QLabel *hint() const { return m_hint; }

signals:
    void contentEdited(const EditorialContent &content);

private:
    void display(const EditorialContent &content);
    void edit(const std::function<void(EditorialContent &)> &change);

    EditorialContent m_content;
    QCheckBox *m_text = nullptr;
    QCheckBox *m_images = nullptr;
    OrvoFilterMenu *m_textRoute = nullptr;
    OrvoFilterMenu *m_imageRoute = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace orvo
