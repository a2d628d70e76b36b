#pragma once

#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamLook.h"

#include <QList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace orvo {

class EditorialClient;
class RepresentationContactSearch;
class TovelSearchSuggestions;

// Who represents a person on the team for this shoot day: the agent rows
// that list them, "Change …", and a chooser offering the agents on file,
// shared by the member or typed in, a Directory search and typed details.
// A choice is written to the team at once; a refused one keeps the team and
// says so.
class CallSheetAgentChoice final : public QWidget
{
    Q_OBJECT
public:
    struct Inputs
    {
        CallSheetTeamRow subject;
        std::optional<QUuid> target;
        std::optional<PersonRepresentation> record;
        bool lookupFailed = false;
    };
    static constexpr char kRefusedText[] = "Choose a different person or clear the occupied agent slot first.";

    CallSheetAgentChoice(CallSheetState &state, callsheetteam::Edited edited, std::function<void()> reload,
                         std::shared_ptr<EditorialClient> client, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    bool isShowing() const noexcept { return m_showing; }
    const std::optional<QString> &error() const noexcept { return m_error; }

    // Every button the panel shows now, by its caption as written.
    QAbstractButton *button(const QString &caption) const;
    QStringList buttonCaptions() const;
    QStringList noteLines() const;
    QCheckBox *rememberBox() const { return m_remember; }
    QLineEdit *queryField() const { return m_query; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *phoneField() const { return m_phone; }
    RepresentationContactSearch *search() const { return m_search; }
    // The Directory's matches, listed under the search field.
    TovelSearchSuggestions *matchList() const { return m_matchList; }

    void toggleChooser();
    void beginReplacing(const QUuid &agentRowId);
    void choose(const EditorialIdentity &person, bool remember, const std::optional<QString> &agency,
                const std::optional<RepresentationFact> &sharedFact);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void resetChooser(const std::optional<QUuid> &replacing, bool showing);
    QAbstractButton *addButton(const QString &caption, QVBoxLayout *into, std::function<void()> action);
    QList<CallSheetTeamRow> agentRows() const;

    CallSheetState &m_state;
    callsheetteam::Edited m_edited;
    std::function<void()> m_reload;
    Inputs m_inputs;
    // What the panel was last built from.
    bool m_built = false;
    QList<CallSheetTeamRow> m_builtAgents;
    QString m_builtTargetName;
    bool m_showing = false;
    bool m_rememberOn = false;
    std::optional<QString> m_error;
    std::optional<QUuid> m_replacing;
    QWidget *m_dynamic = nullptr;
    QList<QAbstractButton *> m_buttons;
    QList<QLabel *> m_notes;
    QWidget *m_chooserFields = nullptr;
    QCheckBox *m_remember = nullptr;
    QLineEdit *m_query = nullptr;
    QWidget *m_typed = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_phone = nullptr;
    QAbstractButton *m_useTyped = nullptr;
    TovelSearchSuggestions *m_matchList = nullptr;
    QLabel *m_searchFailed = nullptr;
    RepresentationContactSearch *m_search = nullptr;
};

} // namespace orvo
