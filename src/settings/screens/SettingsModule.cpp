/*
 * Builds the registry entry for the settings area out of two closures. One turns a navigation
 * destination into a sub-area set on the settings store. The other builds the module widget from a
 * table of page factories keyed by sub-area, so a page comes into being when its factory is called
 * with a parent. The closures can run long after this function returns, so they hold the stores,
 * the updater and the portraits through QPointer, which reads null once the object is gone, and
 * read the tenant context through a function at the time of use.
 */
#include "settings/screens/SettingsModule.h"

#include "appstate/AppState.h"
#include "publishing/letters/PublishingState.h"
#include "settings/SettingsState.h"
#include "settings/SettingsUpdater.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/views/AboutView.h"
#include "settings/views/AccountPage.h"
#include "settings/views/OrganisationPage.h"
#include "settings/views/DocumentsSettingsView.h"
#include "settings/views/ProfileView.h"
#include "settings/views/SettingsModule.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"

#include <QPointer>

namespace orvo {

ModuleEntry settingsModule(SettingsState &store, AppState &appState, PublishingState *publishing,
                           std::function<const TenantContext &()> context, std::function<TovelImageCache *()> images,
                           SettingsUpdater *updater, OperatorPortraitStore *portraits)
{
    ModuleEntry entry;
    entry.applySubpage = [weak = QPointer<SettingsState>(&store)](const TovelDestination &destination,
                                                                 std::optional<TovelModule>) {
        // A destination that names no sub-page leaves the sub-area as it was, and so does an id
        // that matches nothing below.
        if (!weak || !destination.subpage)
            return;
        const QString &id = *destination.subpage;
        // "Profile" is the organisation page under its older name.
        const std::optional<SettingsSubarea> page = id == QLatin1String("Profile")
                                                        ? std::optional(SettingsSubarea::organisation)
                                                        : settingsSubareaFromRawValue(id);
        if (page)
            weak->setSubarea(*page);
    };
    entry.makeView = [weak = QPointer<SettingsState>(&store), app = QPointer<AppState>(&appState),
                      pub = QPointer<PublishingState>(publishing), context, images,
                      updates = QPointer<SettingsUpdater>(updater),
                      photos = QPointer<OperatorPortraitStore>(portraits)](QWidget *parent) -> QWidget * {
        // Only the settings store and the app state are required. Without a publishing store the
        // documents page is left out, while the updater and the portraits are handed on even when
        // null.
        if (!weak || !app)
            return nullptr;
        SettingsModuleInputs inputs;
        inputs.state = weak;
        inputs.appState = app;
        inputs.publishing = pub;
        // The lambda's deduced return type drops the reference, so a call returns a copy of the
        // context as it is at that moment.
        inputs.context = [context] { return context(); };
        inputs.pages[SettingsSubarea::about] = [weak, app, updates](const TenantContext &, QWidget *page) -> QWidget * {
            AboutInputs about;
            about.state = weak;
            about.updater = updates;
            about.appState = app;
            return new AboutView(std::move(about), page);
        };
        // The context passed to the factory goes unused. The page gets the function instead, so it
        // can read a context that changed after the page was built.
        inputs.pages[SettingsSubarea::team] = [weak, app, context](const TenantContext &, QWidget *page) -> QWidget * {
            TeamInputs team;
            team.state = weak;
            team.appState = app;
            team.context = [context] { return context(); };
            return new TeamView(std::move(team), page);
        };
        inputs.pages[SettingsSubarea::varrow] = [weak, app, context](const TenantContext &, QWidget *page) -> QWidget * {
            VarrowInputs devices;
            devices.state = weak;
            devices.appState = app;
            devices.context = [context] { return context(); };
            return new VarrowView(std::move(devices), page);
        };
        ProfileInputs profile;
        profile.state = weak;
        profile.appState = app;
        profile.context = [context] { return context(); };
        profile.images = images;
        profile.portraits = photos;
        // Each of these three lambdas copies profile as it stands at its own line, so the
        // assignment order matters: this copy has none of the three factories assigned yet, while
        // the one in organisationPage carries the other two. A capture by reference would dangle
        // once makeView returns.
        profile.accountSummary = [profile](QWidget *owner) -> QWidget * {
            return new AccountPage(profile, AccountPage::Part::you, owner);
        };
        profile.accountPage = [profile](QWidget *owner) -> QWidget * {
            return new AccountPage(profile, AccountPage::Part::youAndReference, owner);
        };
        profile.organisationPage = [profile](QWidget *owner) -> QWidget * {
            return new OrganisationPage(profile, owner);
        };
        // Has to follow the three assignments above, since it copies profile and the ProfileView
        // needs them filled in.
        const auto profilePage = [profile](SettingsProfileSlice slice) {
            return [profile, slice](const TenantContext &, QWidget *page) -> QWidget * {
                // The captured copy is const and serves later calls too, so the slice is set on a
                // fresh copy that can be moved into the view.
                ProfileInputs sliced = profile;
                sliced.slice = slice;
                return new ProfileView(std::move(sliced), page);
            };
        };
        inputs.pages[SettingsSubarea::account] = profilePage(SettingsProfileSlice::account);
        inputs.pages[SettingsSubarea::organisation] = profilePage(SettingsProfileSlice::organisation);
        inputs.pages[SettingsSubarea::sendingAndDomains] = profilePage(SettingsProfileSlice::sending);
        // Tested when the view is built, not when the entry is made, so a publishing store
        // destroyed in between also means no documents factory.
        if (pub) {
            DocumentDefaultsInputs documents;
            documents.state = pub;
            documents.settings = weak;
            documents.appState = app;
            documents.context = inputs.context;
            documents.images = images;
            inputs.pages[SettingsSubarea::documents] = [documents](const TenantContext &, QWidget *page) -> QWidget * {
                return new DocumentsSettingsView(documents, page);
            };
        }
        return new SettingsModule(std::move(inputs), parent);
    };
    return entry;
}

} // namespace orvo
