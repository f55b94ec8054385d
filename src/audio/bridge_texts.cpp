/*
 * Holds two constant tables of French texts, one per bridge direction, and hands out the one asked
 * for. Nothing is formatted here: a "{}" is left for the code that writes the text, as
 * LossReport::line does with `losses`. Both tables have static storage, so the reference and its
 * views stay valid for the whole program.
 */
#include "audio/bridge_texts.h"

namespace tavirex {

namespace {

// Capture is the RX device here and playback the PC's. The initialisers must follow the order of
// BridgeTexts' fields, and one left out would compile as an empty text.
constexpr BridgeTexts rx_texts{
    .capture_missing = "Périphérique de réception audio RX introuvable",
    .playback_missing = "Périphérique d'écoute audio PC introuvable",
    .capture_format_error = "Erreur format entrée RX : {}",
    .playback_format_error = "Erreur format sortie PC : {}",
    .capture_format_refused = "Format d'entrée RX non géré",
    .playback_format_refused = "Format d'écoute PC non géré",
    .capture_open_failed = "Échec d'ouverture flux capture RX : {}",
    .playback_open_failed = "Échec d'ouverture flux écoute PC : {}",
    .capture_start_failed = "Échec démarrage capture RX : {}",
    .playback_start_failed = "Échec démarrage écoute PC : {}",
    .started = "Pont audio d'écoute RX activé (Transceiver -> Haut-parleurs PC)",
    .stopped = "Pont audio d'écoute RX désactivé",
    .capture_stream_error = "Erreur flux capture RX : {}",
    .playback_stream_error = "Erreur flux écoute PC : {}",
    .activation_failed = "Échec de l'activation du retour d'écoute RX : {}",
    .losses = "Pertes du pont audio d'écoute RX : {}",
};

// The sides are swapped: capture is the PC microphone, playback the TX card. Keep each "{}" where
// the other table has it, since fmt ignores a spare argument and the detail would vanish without
// an error.
constexpr BridgeTexts tx_texts{
    .capture_missing = "Microphone d'entrée PC introuvable",
    .playback_missing = "Carte son Icom d'émission TX introuvable",
    .capture_format_error = "Erreur format entrée micro : {}",
    .playback_format_error = "Erreur format sortie TX : {}",
    .capture_format_refused = "Format d'entrée micro non géré",
    .playback_format_refused = "Format d'émission TX non géré",
    .capture_open_failed = "Échec d'ouverture flux capture micro : {}",
    .playback_open_failed = "Échec d'ouverture flux émission TX : {}",
    .capture_start_failed = "Échec démarrage capture micro : {}",
    .playback_start_failed = "Échec démarrage émission TX : {}",
    .started = "Pont audio d'émission TX activé (Micro PC -> Icom TX USB)",
    .stopped = "Pont audio d'émission TX désactivé",
    .capture_stream_error = "Erreur flux capture micro : {}",
    .playback_stream_error = "Erreur flux émission TX : {}",
    .activation_failed = "Échec de l'activation du pont d'émission TX : {}",
    .losses = "Pertes du pont audio d'émission TX : {}",
};

} // namespace

// Any kind other than Rx gets the TX table, so a new BridgeKind needs a case of its own.
const BridgeTexts& bridge_texts(BridgeKind kind) {
    return kind == BridgeKind::Rx ? rx_texts : tx_texts;
}

} // namespace tavirex
