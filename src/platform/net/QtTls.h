/*
 * Gives TlsConfiguration its hidden value, a QSslConfiguration, with functions to put one in and
 * take it out, so holders of the wrapper need not handle the Qt type.
 */
#pragma once

#include "platform/net/TlsConfiguration.h"

#include <QSslConfiguration>

#include <optional>

namespace orvo {

struct TlsConfiguration::Value
{
    QSslConfiguration configuration;
};

inline TlsConfiguration tlsConfiguration(QSslConfiguration configuration)
{
    return TlsConfiguration(std::make_shared<const TlsConfiguration::Value>(
        TlsConfiguration::Value{std::move(configuration)}));
}

// Refers into the value `tls` holds; copy it to keep it longer.
inline const QSslConfiguration &qtConfiguration(const TlsConfiguration &tls)
{
    return tls.value().configuration;
}

// Unset means Qt's default configuration.
inline QSslConfiguration qtConfigurationOr(const std::optional<TlsConfiguration> &tls)
{
    return tls ? qtConfiguration(*tls) : QSslConfiguration::defaultConfiguration();
}

} // namespace orvo
