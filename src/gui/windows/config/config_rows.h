#pragma once
// The configuration window's rows for the link, the radio and the virtual COM ports. Each row is one line, a
// label then its widget, and saves the settings when its value really changes (text fields: when they lose
// the keyboard focus).

#include "gui/widgets/form_rows.h"

namespace tavirex {

void connection_mode_row(ConfigUi& ui);
void server_ip_field(ConfigUi& ui);
void tcp_port_field(ConfigUi& ui);
void radio_model_combo(ConfigUi& ui);
void serial_port_combo(ConfigUi& ui); // with its refresh button
void manual_port_field(ConfigUi& ui);
void baud_rate_combo(ConfigUi& ui);
void virtual_com_port_row(ConfigUi& ui);
void manual_virtual_port_row(ConfigUi& ui);

} // namespace tavirex
