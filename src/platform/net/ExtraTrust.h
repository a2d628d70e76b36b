#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace orvo {

// A CA file that cannot be used; message() names the file and the reason.
class CaFileError : public std::runtime_error
{
public:
    explicit CaFileError(const QString &message);
    ~CaFileError() override;
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The console's extra CAs, as its start sets them up (TrustedCertificates
// has the rest): the file is checked now and parsed when first needed
// (trustPemFileWhenNeeded), or now (startPendingTrust).
// The check reads the file without the network code; the parse is the
// network code's, which it loads.
void trustCaFileWhenNeeded(const QString &path);
void startPendingTrust();
// Loads the TLS backend and its libraries now, so that a first handshake
// does not (on whichever thread calls it).
void loadTlsBackend();
// The file trustCaFileWhenNeeded() checked that nothing has parsed yet,
// handed to the parse (which holds its own lock meanwhile), and whether there is one.
std::optional<QString> takePendingCaFile();
bool caFilePending();

} // namespace orvo
