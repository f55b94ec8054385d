#include "comm/carried_commands.h"

namespace tavirex {

std::optional<RadioEvent> carried_event(const RadioCommand& command) {
    using K = RadioCommandKind;
    using E = RadioEventKind;
    const auto level = [&](E kind) { return value_event(kind, command.first); };
    const auto flag = [&](E kind) { return on_off_event(kind, command.flag()); };
    switch (command.kind) {
    case K::SelectVfo:
        return vfo_select_written_event(command.first == 0 ? 0 : 1);
    case K::SetPtt:
        return flag(E::PttWritten);
    case K::SetAfGain:
        return level(E::AfGain);
    case K::SetRfGain:
        return level(E::RfGain);
    case K::SetSquelch:
        return level(E::Squelch);
    case K::SetMicGain:
        return level(E::MicGain);
    case K::SetRfPower:
        return level(E::RfPower);
    case K::SetCompLevel:
        return level(E::CompLevel);
    case K::SetMonitorLevel:
        return level(E::MonitorLevel);
    case K::SetNoiseBlankerLevel:
        return level(E::NoiseBlankerLevel);
    case K::SetNoiseReductionLevel:
        return level(E::NoiseReductionLevel);
    case K::SetUsbRxLevel:
        return level(E::UsbRxLevel);
    case K::SetUsbTxLevel:
        return level(E::UsbTxLevel);
    case K::SetPreamp:
        return level(E::Preamp);
    case K::SetAgc:
        return level(E::Agc);
    case K::SetAttenuator:
        return on_off_event(E::Attenuator, command.first != 0);
    case K::SetTuner:
        return flag(E::Tuner);
    case K::SetNoiseBlanker:
        return flag(E::NoiseBlanker);
    case K::SetNoiseReduction:
        return flag(E::NoiseReduction);
    default:
        return std::nullopt;
    }
}

void SelectedVfo::note_written(std::uint8_t vfo, Instant now) {
    vfo_ = vfo;
    written_at_ = now;
}

SelectedVfo::Report SelectedVfo::judge_report(std::uint8_t vfo, Instant now) {
    if (!vfo_) {
        vfo_ = vfo;
        return Report::Same;
    }
    if (*vfo_ == vfo) return Report::Same;
    if (now - written_at_ < kVfoReportHold) return Report::Stale;
    vfo_ = vfo;
    return Report::Changed;
}

} // namespace tavirex
