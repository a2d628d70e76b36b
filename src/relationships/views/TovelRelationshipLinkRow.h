#pragma once

#include "editorial/EditorialIdentity.h"

#include <QAbstractButton>

#include <optional>

namespace orvo {

class AvatarView;

// The row that shows one linked relationship, person or Story and opens it:
// a leading mark (the person's portrait, else, in the relationship look, a
// symbol on a raised tile), the title with an optional subtitle, and a
// trailing glyph. The whole row clicks and takes keyboard focus without a
// focus ring: focus or hover underlines a relationship row's title; focus
// brightens a story row's arrow.
class TovelRelationshipLinkRow final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Presentation { relationship, storyConsideration };

    TovelRelationshipLinkRow(QString title, QString subtitle, QString symbol, std::optional<EditorialIdentity> person,
                             Presentation presentation, QWidget *parent = nullptr);

    Presentation presentation() const noexcept { return m_presentation; }
    const QString &subtitle() const noexcept { return m_subtitle; }
    bool hovered() const noexcept { return m_hovered; }
    // What focus and hover show now.
    bool titleUnderlined() const;
    bool glyphIsPrimary() const;
    // The leading mark's width (0 for a story row without a person).
    int markWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QString m_subtitle;
    QString m_symbol;
    Presentation m_presentation;
    AvatarView *m_portrait = nullptr;
    bool m_hovered = false;
};

} // namespace orvo
