// The texts the transfer operations show.
#pragma once

#include <string_view>

namespace vyl::comms::text {

inline constexpr std::string_view ErrorOpeningPort = "Error opening COM port";
inline constexpr std::string_view TryingHigh = "Trying to set up high speed link";
inline constexpr std::string_view TryingLow = "Trying to set up low speed link";
inline constexpr std::string_view NoResponse = "No response - retry ";
inline constexpr std::string_view CommsFailure = "Communications Failure - Check connection.";
inline constexpr std::string_view Complete = "% complete.";
inline constexpr std::string_view ReceivingPacket = "Receiving packet ";

inline constexpr std::string_view TransmittingData = "Transmitting data.";
inline constexpr std::string_view TransmittingPacket = "Transmitting packet ";
inline constexpr std::string_view Of = " of ";
inline constexpr std::string_view NotAcknowledged = "The VYL did not acknowledge transfer - ";
inline constexpr std::string_view SendingSecond = "sending second time.";
inline constexpr std::string_view SendingThird = "sending third time.";
inline constexpr std::string_view WriteFailed = "Failure! Database did NOT transfer to the VYL";
inline constexpr std::string_view DatabaseTransferred = "Database transferred to the VYL";
inline constexpr std::string_view Success = "Success";

inline constexpr std::string_view ReceivingData = "Receiving data";
inline constexpr std::string_view FirstTry = ".";
inline constexpr std::string_view SecondTry = " - second try.";
inline constexpr std::string_view ThirdTry = " - third try.";
inline constexpr std::string_view ShortBy = "Comm error - data message short by ";
inline constexpr std::string_view Characters = " characters.";
inline constexpr std::string_view ChecksumError = "Checksum error in received data.";
inline constexpr std::string_view ReadFailed = "Data transfer from VYL failed";
inline constexpr std::string_view ReadFailedShortBy = " - data message short by ";
inline constexpr std::string_view ReadFailedChecksum = " - checksum error in received data.";
inline constexpr std::string_view WaitingForPacket = "Waiting for packet ";
inline constexpr std::string_view ReceivedPacket = "Received packet ";
inline constexpr std::string_view DataTransferFromVyl = "Data transfer from VYL";
inline constexpr std::string_view TransferFailedAt = "Transfer failed at packet number ";
inline constexpr std::string_view DatabaseRead = "Configuration data read from the VYL";

inline constexpr std::string_view InRecordMode = "The VYL is in Voice Record mode.";
inline constexpr std::string_view Recording = "Recording";
inline constexpr std::string_view RecordingEnded = "Recording session ended.";
inline constexpr std::string_view Clearing = "Clearing Voice Messages.";
inline constexpr std::string_view SecondsRemaining = " seconds remaining.";
inline constexpr std::string_view Done = "Done.";
inline constexpr std::string_view VoicesCleared = "Voice messages have been cleared.";
inline constexpr std::string_view VoiceFilter = "Voice files (*.msg)|*.msg|";
inline constexpr std::string_view VoiceExtension = "msg";
inline constexpr std::string_view VoiceFileName = "VYL.msg";
// Voices read are gathered in VoiceTempPrefix-XXXXXX.tmp in the working folder.
inline constexpr std::string_view VoiceTempPrefix = "voice";
inline constexpr std::string_view VoiceTempExtension = ".tmp";
inline constexpr std::string_view CannotOpenVoiceFile = " CANNOT OPEN VOICE MESSAGE FILE ";
inline constexpr std::string_view VoiceFileNotValid = " VOICE MESSAGE FILE IS NOT VALID ";
inline constexpr std::string_view CannotOpenVoiceTmp = " CANNOT OPEN voice.tmp FILE ";
inline constexpr std::string_view InitialisingVoiceMemory =
    "Waiting for VYL to initialize voice storage memory.";
inline constexpr std::string_view VoicesTransferred = "Voices transferred to the VYL";
inline constexpr std::string_view TotalExpected = "Total packets expected: ";
inline constexpr std::string_view VoiceTransferFailure = "Voice transfer failure";
inline constexpr std::string_view NotEnoughVoiceData = "Not enough voice data to be valid.";
inline constexpr std::string_view VoiceDataRead = "Voice data read from the VYL";
inline constexpr std::string_view SelectStorageFile = "Select a file for storage";
// Not among the unit's own texts: voices travel only over the high speed link.
inline constexpr std::string_view VoicesNeedHighSpeed =
    "Voice transfer failure - the VYL answered only at low speed.";
// How a cancelled operation ends in the Program dialog's status line.
inline constexpr std::string_view CancelledNothingChanged = "Cancelled - nothing was changed.";
inline constexpr std::string_view CancelledPartDatabase =
    "Cancelled - the VYL may hold part of the new database.";
inline constexpr std::string_view Cancelled = "Cancelled.";
// Not among the unit's own texts: a cancelled voice write after its first packet, and a
// cancelled clear after the unit took the command.
inline constexpr std::string_view CancelledPartVoices =
    "Cancelled - the VYL may hold part of the new voice messages.";
inline constexpr std::string_view CancelledAfterClear =
    "Cancelled - the VYL may have cleared its voice messages.";
// Not among the unit's own texts: no file chosen to keep the voices that were read.
inline constexpr std::string_view VoicesNotStored =
    "Cancelled - the voice messages read were not stored.";
// Not among the unit's own texts: the chosen file could not be written.
// Followed by the temporary file's name and ".".
inline constexpr std::string_view VoicesKeptIn =
    "The voice file was not stored - the voice messages read are kept in ";
// Not among the unit's own texts: a raw TCP port has the server's fixed line speed.
inline constexpr std::string_view NoLowSpeedFallBack =
    "No response at 38,400 baud - the fall-back to 4,800 baud is not possible on a raw TCP port.";
// Asked before the unit's voice messages are erased or replaced (No is the default).
inline constexpr std::string_view ClearVoicesQuestion =
    "All voice messages in the VYL will be erased - Continue?";
inline constexpr std::string_view ReplaceVoicesQuestion =
    "The voice messages in the VYL will be replaced with ";
inline constexpr std::string_view MessagesContinue = " messages) - Continue?";
// How an operation ends when its question is answered No.
inline constexpr std::string_view WriteNotStarted = "Write to VYL was not started.";
inline constexpr std::string_view ClearNotStarted = "Clear Voices was not started.";
inline constexpr std::string_view WriteVoicesNotStarted = "Write Voices was not started.";
// Not among the unit's own texts: a network port's connection went during an operation,
// as in "The connection to 10.0.0.5:2001 was lost after packet 3 of 6 - ...".
inline constexpr std::string_view ConnectionTo = "The connection to ";
inline constexpr std::string_view WasLost = " was lost";
inline constexpr std::string_view AfterPacket = " after packet ";
inline constexpr std::string_view DuringPacket = " during packet ";
// Not among the unit's own texts: the voice file could not be stored.
inline constexpr std::string_view CannotStoreVoiceFile = " CANNOT OPEN FILE ";

// The names of the steps a read and a write's repairs make in the database's history.
inline constexpr std::string_view ReadStep = "Read from VYL";
inline constexpr std::string_view WriteStep = "Write to VYL";

}  // namespace vyl::comms::text
