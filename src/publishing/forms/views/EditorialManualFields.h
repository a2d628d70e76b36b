#pragma once

#include "publishing/records/EditorialPersonDraft.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace orvo {

class EditorialBasedInField;
class EditorialDeskState;
class EditorialDisciplinePicker;

// The labelled Instagram input; its hint shows while the text is not empty
// and names no handle. The text stays as typed.
class EditorialInstagramField final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialInstagramField(QWidget *parent = nullptr);

    QString value() const;
    void setValue(const QString &value);
    QLineEdit *field() const { return m_field; }
    bool showsHint() const;

signals:
    void valueEdited(const QString &value);

private:
    void syncHint();

    QLineEdit *m_field = nullptr;
    QLabel *m_hint = nullptr;
};

// A person typed by hand: name (optional here), up to three disciplines, the
// based-in city and the Instagram handle, editing one manual draft. The
// contact details sheet's edit page shows it whole (withName true); the
// person form puts its own name block above it (withName false). Whether the
// draft may be saved is the embedding form's call
// (EditorialManualDraft::isValid against its starting draft).
class EditorialManualFields final : public QWidget
{
    Q_OBJECT

public:
    EditorialManualFields(EditorialDeskState &desk, bool withName, QWidget *parent = nullptr);

    const EditorialManualDraft &draft() const noexcept { return m_draft; }
    // Puts a draft in without announcing it.
    void setDraft(const EditorialManualDraft &draft);
    QLineEdit *nameField() const { return m_name; }
    EditorialInstagramField *instagram() const { return m_instagram; }

signals:
    void draftEdited(const EditorialManualDraft &draft);

private:
    void edited();

    EditorialManualDraft m_draft;
    QLineEdit *m_name = nullptr;
    EditorialDisciplinePicker *m_disciplines = nullptr;
    EditorialBasedInField *m_basedIn = nullptr;
    EditorialInstagramField *m_instagram = nullptr;
};

} // namespace orvo
