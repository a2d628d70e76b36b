#pragma once

// The Directory parts the representation sheets are shown with, as the
// console gives them, and a Directory store made over the application state:
// shared by the sheets' tests.
#include "appstate/AppState.h"
#include "directory/DirectoryState.h"
#include "directory/views/module/DirectoryRepresentationOffers.h"
#include "representation/RepresentationSectionModel.h"
#include "representation/RepresentationSeams.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <stdexcept>

namespace orvo::test {

inline RepresentationViewSeams directorySeams()
{
    RepresentationViewSeams seams;
    seams.creationForm = &makeDirectoryCreationForm;
    seams.personRecord = &makeDirectoryPersonRecord;
    return seams;
}

// A fresh store over the application state, failing the first `failures` times.
inline RepresentationSectionModel::DirectoryFactory sheetsStoreFactory(AppState *app, std::shared_ptr<int> failures)
{
    return [app, failures](QObject *owner) -> QCoro::Task<DirectoryState *> {
        return [](AppState *state, std::shared_ptr<int> left, QObject *parent) -> QCoro::Task<DirectoryState *> {
            if (*left > 0) {
                --*left;
                throw std::runtime_error("no Directory");
            }
            auto *store = new DirectoryState(parent);
            store->attach(state);
            co_return store;
        }(app, failures, owner);
    };
}

} // namespace orvo::test
