#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QAbstractButton;

namespace orvo {

class EditorialDeskState;
class EditorialSuggestionSurface;

// The optional based-in field of the person forms: the typed text searches
// the desk's city catalogue and a city taken from the list sets the text to
// its name and the slug; any other edit drops the slug unless the text still
// names the recorded city. It loads the catalogue when shown.
class EditorialBasedInField final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialBasedInField(EditorialDeskState &desk, QWidget *parent = nullptr);

    void setCity(const QString &city, const std::optional<QString> &slug);
    const std::optional<QString> &slug() const noexcept { return m_slug; }
    QLineEdit *field() const { return m_field; }
    EditorialSuggestionSurface *list() const { return m_list; }
    // Shown focused or highlighted and not dismissed.
    bool listShown() const;

signals:
    void cityChanged(const QString &city, const std::optional<QString> &slug);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void take(const QString &slug);
    void sync();

    EditorialDeskState *m_desk; // outlives the field
    QLineEdit *m_field = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_status = nullptr;
    QAbstractButton *m_retry = nullptr;
    EditorialSuggestionSurface *m_list = nullptr;
    std::optional<QString> m_slug;
    std::optional<QString> m_choice;
    bool m_dismissed = false;
};

} // namespace orvo
