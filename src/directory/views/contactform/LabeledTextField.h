#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace orvo {

class FormText;

// The labelled single-line field of the contact form: the caption (text face
// 11 medium, muted) over a 36-point field on the field fill, outlined in the
// field border, or in the focus outline while it has the keyboard focus. The
// caption is the field's identity: two fields share a focus identity only when
// their captions are equal.
class LabeledTextField : public QWidget
{
    Q_OBJECT

public:
    explicit LabeledTextField(const QString &caption, QWidget *parent = nullptr);

    const QString &caption() const noexcept { return m_caption; }
    QString text() const;
    // Sets the text without reporting it as typed.
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }
    bool hasFieldFocus() const;

signals:
    // Each change the operator makes.
    void edited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Frame;
    QString m_caption;
    FormText *m_captionLabel = nullptr;
    Frame *m_frame = nullptr;
    QLineEdit *m_edit = nullptr;
};

} // namespace orvo
