#include "backend/ErrorDescription.h"

#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"

namespace orvo {

QString errorDescription(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const BackendError &e) {
        return e.description();
    } catch (const JsonError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace orvo
