#include "launchpad/UnitSearch.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgFields.h"
#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/platform/SystemSound.h"
#include "common/record/EditionProfile.h"
#include "common/record/FirmwareTable.h"
#include "common/record/ProductTexts.h"
#include "common/text/NumberText.h"

#include <QCoreApplication>

namespace {
constexpr int kLastPort = 16;
constexpr int kTriesV = 3;
constexpr int kTriesN = 3;
constexpr int kVTimeoutMs = 350;
constexpr int kMTimeoutMs = 250;
constexpr int kNTimeoutMs = 350;
constexpr int kAckTimeoutMs = 100;
constexpr int kBusyWaitMs = 1000;
constexpr int kSearchIntervalMs = 1000;

void yieldEvents()
{
    QCoreApplication::processEvents();
}

bool failedTry(const QString& reply)
{
    return reply.isEmpty() || reply == kReplyTimeout || reply == kReplyBadChecksum;
}

// Field n of a record as a whole number of an Integer; nullopt when it holds anything else.
std::optional<qint16> integerField(const QString& record, int n)
{
    const auto value = CfgFields(record).wholeNumber(n, wholeRange::kIntegerMin, wholeRange::kIntegerMax);
    return value ? std::optional<qint16>(qint16(*value)) : std::nullopt;
}

// The firmware code and revision a V reply names (fields 1 and 2), as whole numbers of a Long:
// a code no Integer holds (40000) still names a firmware, one that no program of the suite
// serves. Nullopt when either field is no such number.
struct NamedFirmware
{
    qint64 code = 0;
    qint64 revision = 0;
    bool fitsRecord() const
    {
        const auto fits = [](qint64 v) { return v >= wholeRange::kIntegerMin && v <= wholeRange::kIntegerMax; };
        return fits(code) && fits(revision);
    }
};

std::optional<NamedFirmware> namedFirmware(const QString& reply)
{
    const CfgFields fields(reply);
    const auto code = fields.wholeNumber(1, wholeRange::kLongMin, wholeRange::kLongMax);
    const auto revision = fields.wholeNumber(2, wholeRange::kLongMin, wholeRange::kLongMax);
    if (!code || !revision)
        return std::nullopt;
    return NamedFirmware{*code, *revision};
}

bool isBootLoaderBanner(const QString& text)
{
    return text.contains(QLatin1String("Firmware NOK"))
        && (text.contains(QLatin1String("LOADER=Halbrick")) || text.contains(QLatin1String("BOOTLOADER")));
}
} // namespace

UnitSearch::UnitSearch(CommLink& link, const AppList& apps, const QList<ModelListItem>& models, CfgRecord& record,
                       QObject* parent)
    : QObject(parent), m_link(link), m_apps(apps), m_models(models), m_record(record)
{
    m_tmrUnitID.setInterval(kSearchIntervalMs);
    connect(&m_tmrUnitID, &QTimer::timeout, this, &UnitSearch::tmrUnitID_Timer);
}

void UnitSearch::setStatus(const QString& text)
{
    m_status = text;
    m_history.append(text);
    emit statusChanged(text);
}

QString UnitSearch::productName() const
{
    return m_secondPass ? product::textOld() : product::textEnhanced();
}

QString UnitSearch::portText() const
{
    return QString::number(m_search.commPort);
}

QString UnitSearch::foundWhere() const
{
    if (m_search.tcpPort != 0)
        return QStringLiteral("detected on TCP/IP ") + m_search.ipAddress + QLatin1Char(':')
             + QString::number(m_search.tcpPort) + QLatin1Char('.');
    return QStringLiteral("detected on Comm Port ") + portText() + QLatin1Char('.');
}

void UnitSearch::startById(const QString& unitId, bool extended)
{
    m_secondPass = false;
    m_savedMode = false;
    m_extended = extended;
    m_search = CommSettings();
    m_search.commPort = 1;
    m_search.baudIndex = 0;
    m_search.parityIndex = 0;
    m_search.dataBits = 8;
    m_search.stopBits = 1;
    m_search.unitId = unitId;
    m_search.ipAddress.clear();
    m_search.tcpPort = 0;
    m_history.clear();
    m_link.connected = false;
    m_link.tcpMode = false;
    start();
}

void UnitSearch::startSaved(const CommSettings& saved)
{
    m_history.clear();
    setStatus(QStringLiteral("Using saved configuration <") + saved.name + QStringLiteral(">."));
    m_link.connected = true;
    m_link.closeComm();
    m_link.setCommSettings(saved);
    m_saved = saved;
    m_secondPass = false;
    m_savedMode = true;
    m_extended = false;
    m_search = saved;
    start();
}

void UnitSearch::start()
{
    m_request = NoRequest;
    m_bootLoader = false;
    m_selectedEntry = 0;
    m_modelIndex = -1;
    m_unknownFirmware = false;
    m_foundText.clear();
    m_firmwareName.clear();
    m_running = true;
    setStatus(QStringLiteral("Initializing. Please wait ..."));
    m_link.retriesLeft = m_link.retries;
    m_tmrUnitID.setInterval(kSearchIntervalMs);
    m_tmrUnitID.start();
}

void UnitSearch::requestStop()
{
    if (m_running)
        m_request = RequestStop;
}

void UnitSearch::requestClose()
{
    if (m_running)
        m_request = RequestClose;
}

void UnitSearch::tmrUnitID_Timer()
{
    // A tick yields to events; the timer stays off meanwhile so that it cannot come back in.
    if (m_inTick || !m_running)
        return;
    m_inTick = true;
    m_tmrUnitID.stop();
    const Step step = runTick();
    m_inTick = false;

    switch (step) {
    case Step::Retry:
    case Step::NextTick:
        return;
    case Step::Found:
        m_running = false;
        m_link.connected = true;
        emit finished(Outcome::Found);
        return;
    case Step::UnknownFirmware:
        // Its status line names what answered; there is nothing to start for it.
        m_running = false;
        playSystemSound(QStringLiteral("DeviceFail"));
        m_link.connected = false;
        emit finished(Outcome::UnknownFirmware);
        return;
    case Step::NotFound:
    case Step::CommunicationError: {
        m_running = false;
        playSystemSound(QStringLiteral("DeviceFail"));
        if (step == Step::CommunicationError)
            setStatus(QStringLiteral("Communication error after first connection. Please try again."));
        else if (m_savedMode)
            setStatus(QStringLiteral("Selected Unit is not on-line."));
        else
            setStatus(QStringLiteral("No ") + product::textTransformer() + QStringLiteral(" detected on any Comm Port."));
        m_link.connected = false;
        emit finished(step == Step::CommunicationError ? Outcome::CommunicationError : Outcome::NotFound);
        return;
    }
    case Step::Interrupted:
        m_running = false;
        m_request = NoRequest;
        m_link.connected = false;
        setStatus(QStringLiteral("Search interrupted by user."));
        playSystemSound(QStringLiteral("SystemHand"));
        emit finished(Outcome::Interrupted);
        return;
    case Step::Close:
        m_running = false;
        emit finished(Outcome::CloseRequested);
        return;
    }
}

UnitSearch::Step UnitSearch::runTick()
{
    while (m_search.commPort <= kLastPort) {
        // The port: checked for the settings the loops below walk through.
        const bool tcp = m_search.tcpPort != 0;
        if (tcp) {
            setStatus(QStringLiteral("Checking TCP/IP address: ") + m_search.ipAddress + QLatin1Char(':')
                      + QString::number(m_search.tcpPort) + QStringLiteral(". Please wait ..."));
        } else {
            m_link.closeComm();
            m_link.serialPort().setPortNumber(m_search.commPort);
            setStatus(QStringLiteral("Checking Comm Port ") + signedText(m_search.commPort)
                      + QStringLiteral(" availability. Please wait ..."));
        }

        bool leavePort = false;
        while (m_search.baudIndex < 7 && !leavePort) {
            while (m_search.parityIndex < 3 && !leavePort) {
                while (m_search.dataBits > 6 && !leavePort) {
                    yieldEvents();
                    m_link.quiet = true;
                    m_link.setCommSettings(m_search);
                    const CommStatus r = m_link.connectComm(&m_tmrUnitID, false);
                    if (r == CommRetrying)
                        return Step::Retry; // the link re-armed the search timer
                    if (r == CommBusy) {
                        setStatus(QStringLiteral("Comm Port ") + signedText(m_search.commPort)
                                  + QStringLiteral(" is in use by another application."));
                        m_link.waitDelayMs(kBusyWaitMs);
                        leavePort = true;
                    } else if (r == CommUnavailable) {
                        leavePort = true;
                    } else if (identify()) {
                        if (m_unknownFirmware) {
                            m_link.closeComm();
                            m_link.quiet = false;
                            setStatus(product::title() + QStringLiteral(" unit ") + m_search.unitId
                                      + QStringLiteral(", Firmware ") + QString::number(m_answeredFirmware)
                                      + QStringLiteral(", Rev ") + QString::number(m_answeredRevision) + QStringLiteral(", ")
                                      + foundWhere()
                                      + QStringLiteral(" This firmware is not supported by this software package."));
                            return Step::UnknownFirmware;
                        }
                        if (!readFirmwareDate())
                            return Step::CommunicationError;
                        playSystemSound(QStringLiteral("DeviceConnect"));
                        m_link.closeComm();
                        m_link.quiet = false;
                        setStatus(m_foundText + foundWhere());
                        return Step::Found;
                    }

                    // Not found at these settings.
                    m_link.closeComm();
                    m_link.quiet = false;
                    if (m_request == RequestClose)
                        return Step::Close;
                    if (m_request == RequestStop)
                        return Step::Interrupted;
                    if (leavePort)
                        break;
                    if (extendedVariations() && m_search.dataBits == 8) {
                        m_search.dataBits = 7;
                        continue;
                    }
                    break;
                }
                if (leavePort)
                    break;
                m_search.dataBits = 8;
                if (extendedVariations() && m_search.parityIndex < 2) {
                    ++m_search.parityIndex;
                    continue;
                }
                break;
            }
            if (leavePort || m_savedMode)
                break;
            m_search.parityIndex = 0;
            ++m_search.baudIndex;
        }

        // The next port.
        m_link.quiet = false;
        const qint16 next = static_cast<qint16>(m_search.commPort + 1);
        if (m_savedMode) {
            if (!m_saved.searchAllPorts)
                break;
            m_search = m_saved;
        } else {
            m_search.baudIndex = m_secondPass ? 1 : 0;
            m_search.parityIndex = 0;
            m_search.dataBits = 8;
        }
        m_search.commPort = next;
    }

    // Every port tried: units of the older protocol answer only to two-byte checksums.
    if (m_apps.editionText == QLatin1String("STD") && !m_secondPass) {
        m_secondPass = true;
        if (m_savedMode) {
            m_search = m_saved;
        } else {
            const QString unitId = m_search.unitId;
            m_search = CommSettings();
            m_search.unitId = unitId;
            m_search.commPort = 1;
            m_search.baudIndex = 1;
            m_search.parityIndex = 0;
            m_search.dataBits = 8;
            m_search.stopBits = 1;
        }
        m_tmrUnitID.setInterval(kSearchIntervalMs);
        m_tmrUnitID.start();
        return Step::NextTick;
    }
    return Step::NotFound;
}

bool UnitSearch::identify()
{
    m_link.waitDelayMs(m_search.baudIndex == 0 ? kFirstBaudWaitMs : kOtherBaudWaitMs);
    m_link.executeCommTmrOn_Timer();
    m_bootLoader = isBootLoaderBanner(m_link.rxBuffer);
    m_unknownFirmware = false;

    QString reply;
    if (!m_bootLoader) {
        if (m_search.tcpPort != 0)
            setStatus(QStringLiteral("Searching for ") + productName() + QStringLiteral(" on TCP/IP: ")
                      + m_search.ipAddress + QLatin1Char(':') + QString::number(m_search.tcpPort) + QLatin1Char('.'));
        else
            setStatus(QStringLiteral("Searching for ") + productName() + QStringLiteral(" on CommPort: ") + portText()
                      + QStringLiteral(" @ ") + m_link.serialPort().settingsText() + QLatin1Char('.'));
        // A V reply that does not read (a field that is no number, fields missing) is a
        // failed try like a lost one: it names no firmware and no model.
        bool readable = false;
        for (int attempt = 0; attempt < kTriesV && !readable; ++attempt) {
            reply = getCommCfg(m_link, QStringLiteral("V"), false, kVTimeoutMs, m_secondPass);
            readable = !failedTry(reply) && identityReads(reply);
            if (!readable)
                yieldEvents();
        }
        if (!readable)
            return false;
    }

    if (m_bootLoader) {
        m_record.firmwareCode = 0;
        m_record.revision = 0;
        m_record.modelType = 0;
        m_foundText = QStringLiteral("New module with no firmware ");
        m_firmwareName.clear();
        m_selectedEntry = selectApplications(m_apps, 0);
        const AppListEntry* entry = m_apps.entry(m_selectedEntry);
        m_record.protocolVersion = entry ? entry->protocolVersion : 0.0f;
        m_unitAck = false;
        m_modelIndex = -1;
        return true;
    }

    // identityReads has found both numbers.
    const NamedFirmware named = namedFirmware(reply).value_or(NamedFirmware());
    m_answeredFirmware = named.code;
    m_answeredRevision = named.revision;
    m_record.firmwareCode = named.fitsRecord() ? qint16(named.code) : 0;
    m_record.revision = named.fitsRecord() ? qint16(named.revision) : 0;
    m_record.modelType = 0;
    m_unitAck = wantsUnitAck(named.code, named.revision);
    if (m_unitAck) {
        acknowledgeReply(m_link, QStringLiteral("V"), kAckTimeoutMs);
    }
    // A firmware code or revision beyond an Integer: no list line and no table row can name
    // it, so it is a firmware the suite does not serve, named as it answered.
    if (!named.fitsRecord()) {
        m_unknownFirmware = true;
        m_modelIndex = -1;
        return true;
    }
    QString productText;
    QString firmwareText;
    const float tableProtocol = checkValidFirmware(m_record, productText, firmwareText, true);
    m_firmwareName = firmwareText;
    m_selectedEntry = selectApplications(m_apps, m_record.firmwareCode);
    const AppListEntry* entry = m_apps.entry(m_selectedEntry);
    // Neither the list nor the table knows the firmware (the table names a product for every
    // code it knows): only the firmware code and revision are known to read alike in every
    // layout, so the model and the firmware date are not asked for.
    m_unknownFirmware = !entry && productText.isEmpty();
    if (m_unknownFirmware) {
        m_modelIndex = -1;
        return true;
    }
    // A JVW-line unit is one of several models and names its own in "M"; the V record's
    // model flags cannot tell them apart, so the answer outlives the V decoding below.
    int answeredModel = 0;
    if (m_record.modelType == 10) {
        const QString model = getCommCfg(m_link, QStringLiteral("M"), false, kMTimeoutMs, m_secondPass);
        const std::optional<qint16> type = integerField(model, 1);
        if (!failedTry(model) && !model.contains(QLatin1String("ACK=")) && type)
            answeredModel = m_record.modelType = *type;
    }
    // A firmware that the application list has no line for is identified all the same, in
    // the protocol the firmware table gives for it; the window then offers no program.
    m_record.protocolVersion = entry ? entry->protocolVersion : tableProtocol;
    CfgDecodeHooks hooks;
    hooks.revisionDecoded = [this](const CfgRecord& r) { m_unitAck = wantsUnitAck(r); };
    decodeCfgReply(reply, m_record, EditionProfile::edition202(), m_secondPass, hooks);
    if (answeredModel > 0)
        m_record.modelType = static_cast<decltype(m_record.modelType)>(answeredModel);
    m_modelIndex = getLstModelIndex(m_models, m_record.modelType, m_record.pyrxOption != 0);
    if (m_modelIndex < 0)
        return false;
    m_foundText = (entry ? entry->productText : productText) + QLatin1Char(' ') + m_models.at(m_modelIndex).text + QStringLiteral(", Firmware ")
                + m_firmwareName + QStringLiteral(", ");
    return true;
}

bool UnitSearch::identityReads(const QString& reply) const
{
    // A garbled acknowledge holding a V record after its token is no identity.
    if (!isRecordOf(reply, QStringLiteral("V")))
        return false;
    const std::optional<NamedFirmware> named = namedFirmware(reply);
    if (!named)
        return false;
    // A firmware the record cannot hold is named by these two numbers alone.
    if (!named->fitsRecord())
        return true;
    // The protocol the identification below reads the record by.
    CfgRecord trial = m_record;
    trial.firmwareCode = qint16(named->code);
    trial.revision = qint16(named->revision);
    trial.modelType = 0;
    QString productText;
    QString firmwareText;
    const float tableProtocol = checkValidFirmware(trial, productText, firmwareText, true);
    const AppListEntry* entry = m_apps.entry(selectApplications(m_apps, trial.firmwareCode));
    trial.protocolVersion = entry ? entry->protocolVersion : tableProtocol;
    CfgFieldFault fault;
    CfgDecodeHooks hooks;
    hooks.fieldFault = &fault;
    decodeCfgReply(reply, trial, EditionProfile::edition202(), m_secondPass, hooks);
    return fault.field == 0;
}

bool UnitSearch::readFirmwareDate()
{
    m_firmwareDate = defaultFirmwareDate();
    if (m_record.firmwareCode < 20200)
        return true;
    int failed = 0;
    int unknown = 0;
    for (;;) {
        const QString reply = getCommCfg(m_link, QStringLiteral("N"), m_unitAck, kNTimeoutMs, m_secondPass);
        yieldEvents();
        // A time-out, a bad checksum or an acknowledge that is no refusal reads as no record.
        const int result = isRecordOrRefusal(reply, QStringLiteral("N"))
            ? decodeCfgReply(reply, m_record, EditionProfile::edition202(), m_secondPass)
            : CfgRejected;
        if (result == CfgDecoded) {
            m_firmwareDate = firmwareDateFromN(m_record.nRecord);
            return true;
        }
        if (result == CfgCommandUnknown) {
            failed = 0;
            if (++unknown >= kTriesN)
                return true; // a unit without the record keeps the default date
            continue;
        }
        // No answer, a bad checksum, or an answer that is neither the record nor "unknown".
        if (++failed >= kTriesN)
            return false;
    }
}
