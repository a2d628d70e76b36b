#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvo {

class DeskButtonChrome;
class OrvoWindowConfirmation;
class TovelBrandEditor;
class TovelRelationshipFeedback;

// The organisation form: name, website, Instagram (with its hint), the
// store's feedback, and the cancel and save row; in the creation-sheet frame
// when standalone, else as a page with its title. Escape, cancel and the
// frame's close are the form's close request.
class TovelBrandEditorView final : public QWidget
{
    Q_OBJECT

public:
    explicit TovelBrandEditorView(TovelBrandEditor *model, QWidget *parent = nullptr);

    TovelBrandEditor *model() const { return m_model; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *websiteField() const { return m_website; }
    QLineEdit *instagramField() const { return m_instagram; }
    QLabel *instagramHint() const { return m_hint; }
    DeskButtonChrome *saveButton() const { return m_save; }
    DeskButtonChrome *cancelButton() const { return m_cancel; }
    OrvoWindowConfirmation *discardConfirmation() const { return m_discard; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    QLineEdit *field(const QString &name, const QString &text, const QString &placeholder);

    TovelBrandEditor *m_model;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_website = nullptr;
    QLineEdit *m_instagram = nullptr;
    QLabel *m_hint = nullptr;
    DeskButtonChrome *m_save = nullptr;
    DeskButtonChrome *m_cancel = nullptr;
    OrvoWindowConfirmation *m_discard = nullptr;
};

} // namespace orvo
