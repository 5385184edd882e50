#pragma once

#include <QByteArray>
#include <QString>

namespace lrvzq {

// What the update information offers the installed build.
struct updateinfos
{
    int ver_int = 0;
    QString ver_str;
    QString dlurl; // empty when the archive name is not a plain file name
    QString mirror;
    QString readme;
    QString md5;
    QString changelog;
    double size = -1;
    QString sha512; // lower-case hex; empty when the information carries none
};

// The update center's folder on the update server: endpoint + "/updatecenter/lrvzq/".
QString updateCenterUrl(const QString &endpoint);
// The information file and its detached signature (Base64 of the Ed25519 signature).
QString updateInfoUrl(const QString &endpoint);
QString updateInfoSignatureUrl(const QString &endpoint);

// Reads the information file's section of installed (then "test" when test is set) with the
// defaults of each key. A name of the file is used only when it is a plain file name.
updateinfos readUpdateInfo(const QString &iniFile, int installed, bool test,
                           const QString &endpoint);

// An https address of a document on the update server for a plain file name, else empty, so the
// information file cannot make the program open anything else.
QString updateDocumentUrl(const QString &endpoint, const QString &name);

// The size as shown: number and unit (Byte, KByte, MB, GB) in the current locale.
QString updateSizeText(double size);

// The diary's program directory for the updater's own: its parent when the folder is named
// "webupdate", else the folder itself. Both end in "/".
QString diaryProgramDir(const QString &updaterDir);

// Whether an update is offered: a newer build, or any in test mode.
inline bool isUpdateOffered(int installed, const updateinfos &info, bool test)
{
    return test || installed < info.ver_int;
}

} // namespace lrvzq
