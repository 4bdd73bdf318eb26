/*
 * Loads a saved project's bytes a second time on a worker thread and reports a failed load to the
 * user. Start reads the file and puts a validator in the Running list, run does the parsing
 * through Validate, and Finish takes the validator off the list and shows its error. The worker
 * leaves its result in FError, which is read after the thread has ended, so the field needs no
 * lock. Finish is reached through the finished signal or through WaitForAll.
 */
#include "Common/Model/files/ProjectValidator.h"

#include "Common/Model/data/GlobalObjects.h"
#include "Common/Model/project/Project.h"
#include "Common/Trenqo/TrenqoInteraction.h"
#include "platform/persistence/InstantStream.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The running validators; only the GUI thread touches the list.
std::vector<TProjectValidator*>& Running()
{
    static std::vector<TProjectValidator*> List;
    return List;
}

} // namespace

TProjectValidator::TProjectValidator(QByteArray Data, bool SimulateError)
    : FData(std::move(Data))
    , FSimulateError(SimulateError)
{
}

QString TProjectValidator::Validate(const QByteArray& Data, bool SimulateError)
{
    try {
        const TInstantPtr<TProject> Project = TProject::CreateForValidation();
        QBuffer Buffer;
        Buffer.setData(Data);
        Buffer.open(QIODevice::ReadOnly);
        InstantReadObject(&Buffer, Project.get(), TInstantStreamFormat::Binary);
        // Thrown after the real read, so a genuine read error is reported in preference to the
        // simulated one.
        if (SimulateError)
            throw Exception(u"Simulated Error"_s);
    } catch (const EAbort&) {
    } catch (const Exception& E) {
        return E.Message();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    }
    return QString();
}

void TProjectValidator::Start(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly)) {
        UserInteraction().ShowError(
            u"Filen \"%1\" kan ikke læses igen: %2"_s.arg(FileName, File.errorString()));
        return;
    }
    // The bytes and the global flag are both fetched here, before the thread starts, so the worker
    // itself touches neither the file nor GlobalObjects.
    auto* Validator = new TProjectValidator(File.readAll(), GlobalObjects().SimulateProjectSaveError);
    Running().push_back(Validator);
    // With the validator as context object, the lambda runs in the thread the validator object
    // belongs to, the one that called Start, and not in the worker.
    connect(Validator, &QThread::finished, Validator, [Validator] {
        Validator->Finish();
        Validator->deleteLater();
    });
    Validator->start();
}

void TProjectValidator::WaitForAll()
{
    while (!Running().empty()) {
        TProjectValidator* Validator = Running().front();
        Validator->wait();
        // Finish removes the front entry, which is what lets the loop end. Deleting the validator
        // afterwards also discards a finished call still queued for it.
        Validator->Finish();
        delete Validator;
    }
}

void TProjectValidator::run()
{
    FError = Validate(FData, FSimulateError);
    // Releases the file's bytes as soon as they are parsed instead of holding them until the
    // object is deleted.
    FData.clear();
}

void TProjectValidator::Finish()
{
    auto& List = Running();
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
    if (!FError.isEmpty())
        UserInteraction().ShowError(std::exchange(FError, QString()));
}
