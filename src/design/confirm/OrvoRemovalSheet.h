#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

// The body of the last step of a removal flow, meant as the content of a
// sheet: the title upper-cased (red when destructive), the question, what
// removal will do, a view of the caller's (pending actions, a message…), then
// "[ BACK ]" at the left and the remove button at the right. 420 wide.
// Escape goes back, only while back is enabled; Return does not remove.
class OrvoRemovalSheet : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString question;
        QString consequence;
        QString confirmLabel;
        bool destructive = true;
    };

    static constexpr int sheetWidth = 420;

    explicit OrvoRemovalSheet(const Texts &texts, QWidget *parent = nullptr);
    ~OrvoRemovalSheet() override;

    const Texts &texts() const { return m_texts; }

    bool canRemove() const;
    // Off with `refusal` on it when a block (the workspace's mode, the
    // operator's right) is why.
    void setCanRemove(bool canRemove, const std::optional<QString> &refusal = std::nullopt);
    bool canGoBack() const;
    void setCanGoBack(bool canGoBack);

    // Takes the caller's view shown between the texts and the buttons; a
    // previous one is deleted; null leaves the place empty.
    void setFeedback(QWidget *feedback);
    QWidget *feedback() const { return m_feedback; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *questionLabel() const { return m_question; }
    QLabel *consequenceLabel() const { return m_consequence; }
    QAbstractButton *backButton() const { return m_back; }
    QAbstractButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override;

signals:
    void back();
    void remove();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyTheme();

    Texts m_texts;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_consequence = nullptr;
    QWidget *m_feedback = nullptr;
    QAbstractButton *m_back = nullptr;
    QAbstractButton *m_remove = nullptr;
};

} // namespace orvo
