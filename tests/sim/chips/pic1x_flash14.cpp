/*
 * Models a 14-bit flash part's memories and its serial command handling: program words, sixteen
 * configuration cells addressed by the low four bits of addresses from 0x2000, data EEPROM, and
 * the load latches. Comando checks each command against the part's allowed set, updates the
 * counter and setup state, and returns which data phase follows. Carga or Lectura then handles
 * that phase, and Carga fills the latches or data byte that a later command 8 or 24 commits.
 * Erases and writes are handed to Temporizada or IniciaExterna as lambdas instead of being applied
 * at once. The protection bits in Config[7] gate both writes and reads.
 */
#include "pic1x_flash14.h"

#include <algorithm>
#include <cstdio>

TPic14Sim::TPic14Sim(TDatosPic14 datos) : d_(std::move(datos)) {
  Prog.assign(d_.Palabras, 0x3FFF);
  Ee.assign(d_.EeBytes, 0xFF);
  Escrituras.assign(d_.Palabras, 0);
  // Each calibration word starts as 0x1234. PonFabrica copies these words into configuration
  // space.
  CalFabrica.assign(d_.CalNum, 0x1234);
  PonFabrica();
}

// Rebuilds the blank part, then sets the ID at 0x2006, OSCCAL at 0x3FF, the band-gap bits and the
// calibration words. Escrituras keeps its counts.
void TPic14Sim::PonFabrica() {
  Prog.assign(d_.Palabras, 0x3FFF);
  Config.fill(0x3FFF);
  Ee.assign(d_.EeBytes, 0xFF);
  Config[6] = d_.Id;
  if (d_.OscCal3FF && d_.Palabras > 0x3FF) Prog[0x3FF] = OscCalFabrica;
  // Only bits 12-13 of BandGapFabrica reach 0x2007. For example, with 0x3FFF and 0x1000 the result
  // is 0x0FFF | 0x1000 = 0x1FFF.
  if (d_.BandGap) Config[7] = static_cast<uint16_t>((Config[7] & 0x0FFF) | (BandGapFabrica & 0x3000));
  // With CalIni 0x2008 and CalNum 2, the words land in Config[8] and Config[9].
  for (uint8_t i = 0; i < d_.CalNum && i < CalFabrica.size(); ++i)
    Config[(d_.CalIni + i) & 0xF] = CalFabrica[i];
}

// Every address from 0x2000 up aliases a configuration cell, so 0x2017 is 0x2007. Program
// addresses wrap modulo Palabras, so 0x0405 on a 1024-word part is word 5.
uint16_t& TPic14Sim::Celda(uint16_t direccion) {
  if (direccion >= 0x2000) return Config[direccion & 0xF];
  return Prog[direccion % d_.Palabras];
}

uint16_t TPic14Sim::LeeCelda(uint16_t direccion) const {
  uint16_t v = direccion >= 0x2000 ? Config[direccion & 0xF] : Prog[direccion % d_.Palabras];
  // A stuck-bit entry matches the exact address passed in, not the wrapped one. Later entries
  // override earlier ones on shared mask bits.
  for (const auto& p : Pegados)
    if (p.Direccion == direccion) v = static_cast<uint16_t>((v & ~p.Mascara) | (p.Valor & p.Mascara));
  return v & 0x3FFF;
}

bool TPic14Sim::Protegido() const { return InicioProtegido() < d_.Palabras; }

// Returns the first protected program address; Palabras means none. Erased (all ones) CP bits mean
// unprotected.
uint16_t TPic14Sim::InicioProtegido() const {
  if (d_.MascaraCP == 0 || (Config[7] & d_.MascaraCP) == d_.MascaraCP) return d_.Palabras;
  if (d_.InicioCP.size() != 4) return 0;
  uint16_t inicio = d_.Palabras;
  // Each 2-bit pair fully inside the mask picks a start from InicioCP, and the lowest start wins.
  // With mask 0x3030, bits 4-5 = 1 and bits 12-13 = 3 give min(0x1000, 0x2000) = 0x1000.
  for (int b = 0; b < 14; b += 2)
    if (((d_.MascaraCP >> b) & 3) == 3) inicio = std::min(inicio, d_.InicioCP[(Config[7] >> b) & 3]);
  return inicio;
}
bool TPic14Sim::DatosProtegidos() const {
  return d_.MascaraCPD != 0 && (Config[7] & d_.MascaraCPD) != d_.MascaraCPD;
}

// Clears the per-session state: counter, latches, pending bulk erases and the 1, 7 setup sequence.
void TPic14Sim::Reinicia() {
  pc_ = 0;
  latch_.fill(0x3FFF);
  cargados_ = 0;
  cargaDatos_ = false;
  datoEe_ = 0xFF;
  setup_ = 0;
  borrado9_ = borrado11_ = false;
}

void TPic14Sim::EscribeCelda(uint16_t direccion, uint16_t valor, bool borraAntes) {
  if (direccion == 0x2006) return;  // the device ID is read-only
  if (CeldaProtegida(direccion)) return;
  uint16_t& c = Celda(direccion);
  // Flash bits only go from 1 to 0 unless the word is erased first.
  c = borraAntes ? static_cast<uint16_t>(valor & 0x3FFF) : static_cast<uint16_t>(c & valor & 0x3FFF);
  // Counts every write that reaches a program word, including ones that change no bit.
  if (direccion < 0x2000) ++Escrituras[direccion % d_.Palabras];
}

void TPic14Sim::Programa(bool borraAntes) {
  if (EnConfig()) {
    // Configuration space is written one word at a time.
    if (cargados_) EscribeCelda(pc_, latch_[pc_ & (d_.Latches - 1)], borraAntes);
  } else {
    // Rounds the counter down to its latch row. For example, with 4 latches and pc_ 0x0107 the
    // base is 0x0104, and latch 2 goes to 0x0106. The mask works this way only when Latches is a
    // power of two.
    const uint16_t base = static_cast<uint16_t>(pc_ & ~(d_.Latches - 1u));
    for (uint8_t i = 0; i < d_.Latches; ++i)
      if (cargados_ & (1u << i)) EscribeCelda(static_cast<uint16_t>(base + i), latch_[i], borraAntes);
  }
  // The latches are back at 0x3FFF after every write.
  latch_.fill(0x3FFF);
  cargados_ = 0;
}

void TPic14Sim::ProgramaDatos() {
  if (d_.EeBytes == 0 || DatosProtegidos()) return;
  Ee[pc_ % d_.EeBytes] = datoEe_;  // a data byte is erased and written in one cycle
}

void TPic14Sim::Borra(uint8_t alcance) {
  if (alcance & AlcProg) Prog.assign(d_.Palabras, 0x3FFF);
  if (alcance & AlcId)
    for (int i = 0; i < 4; ++i) Config[i] = 0x3FFF;
  if (alcance & AlcConfig)
    for (int i = 0; i < d_.NumConfig; ++i) Config[7 + i] = 0x3FFF;
  if (alcance & AlcCal)
    for (uint8_t i = 0; i < d_.CalNum; ++i) Config[(d_.CalIni + i) & 0xF] = 0x3FFF;
  if (alcance & AlcDatos) Ee.assign(d_.EeBytes, 0xFF);
}

TFaseSim TPic14Sim::Comando(uint8_t comando, uint64_t t) {
  // An unknown command changes nothing and is not recorded.
  if (comando >= 64 || !(d_.Comandos & (uint64_t{1} << comando))) return TFaseSim::Desconocido;
  if (RegistraComandos) Recibidos.push_back({comando, pc_, cargaDatos_});
  // Setup progress is taken and cleared, so 1, 7, 8 counts only when the commands come back to
  // back.
  const uint8_t setup = setup_;
  setup_ = 0;
  switch (comando) {
    // State changes for loads and reads happen in Carga and Lectura.
    case 0: case 2: case 3:
      return TFaseSim::Carga;
    case 4: case 5:
      return TFaseSim::Lectura;
    case 6:
      // Program space 0x0000-0x1FFF wraps to 0; in configuration space the
      // top bit sticks, so the counter runs round 0x2000-0x3FFF.
      pc_ = EnConfig() ? static_cast<uint16_t>(0x2000 | ((pc_ + 1) & 0x1FFF))
                       : static_cast<uint16_t>((pc_ + 1) & 0x1FFF);
      return TFaseSim::SinDatos;
    case 1:
      setup_ = 1;
      return TFaseSim::SinDatos;
    case 7:
      // Command 7 reaches step 2 only directly after a 1.
      setup_ = setup == 1 ? 2 : 0;
      return TFaseSim::SinDatos;
    case 9:
    case 11: {
      // For example, on a part with CalIni 0x2008, a command 9 with the counter at 0x2008 adds the
      // calibration words to the erase.
      const uint8_t alc = comando == 11 ? uint8_t(AlcDatos)
                          : (EnConfig() ? (pc_ >= d_.CalIni && d_.CalNum && pc_ < d_.CalIni + d_.CalNum
                                               ? uint8_t(d_.Alcance9Config | AlcCal)
                                               : d_.Alcance9Config)
                                        : d_.Alcance9Prog);
      // Here commands 9 and 11 only arm an erase; the next command 8 runs it.
      if (d_.Borrado9Con8) {
        (comando == 9 ? borrado9_ : borrado11_) = true;
        return TFaseSim::SinDatos;
      }
      Temporizada(t, comando == 9 ? d_.T9Ns : d_.T11Ns,
                  comando == 9 ? "bulk erase of program memory" : "bulk erase of data memory",
                  [this, alc] { Borra(alc); });
      return TFaseSim::SinDatos;
    }
    case 31: {
      const uint8_t alc = EnConfig() ? uint8_t(AlcProg | AlcConfig | AlcId | AlcDatos)
                                     : uint8_t(AlcProg | AlcDatos);
      Temporizada(t, d_.T31Ns, "chip erase", [this, alc] { Borra(alc); });
      return TFaseSim::SinDatos;
    }
    // Priority order: the setup sequence, then a pending bulk erase, then ordinary programming.
    case 8: {
      if (setup == 2) {
        // Bulk erase after the two setup commands: with the counter on the
        // configuration word it also clears that word and with it the code
        // protection. The data sheets give that sequence at 0x2007 only;
        // anywhere else in configuration space the part does nothing here.
        if (EnConfig() && pc_ != 0x2007) {
          // Four hex digits and the terminator fit in 8 bytes.
          char donde[8];
          std::snprintf(donde, sizeof donde, "%04X", pc_);
          Viola(t, std::string("erase after the setup commands at 0x") + donde + ", not at 0x2007");
          return TFaseSim::SinDatos;
        }
        const uint8_t alc = EnConfig() ? uint8_t(AlcProg | AlcConfig | AlcId | AlcDatos)
                                       : (cargaDatos_ ? uint8_t(AlcDatos) : uint8_t(AlcProg));
        Temporizada(t, d_.TSetupNs, "erase after the setup commands", [this, alc] { Borra(alc); });
        return TFaseSim::SinDatos;
      }
      // Pending program and data erases merge into one erase timed by T9Ns.
      if (borrado9_ || borrado11_) {
        uint8_t alc = 0;
        if (borrado9_) alc |= EnConfig() ? d_.Alcance9Config : d_.Alcance9Prog;
        if (borrado11_) alc |= AlcDatos;
        borrado9_ = borrado11_ = false;
        Temporizada(t, d_.T9Ns, "bulk erase", [this, alc] { Borra(alc); });
        return TFaseSim::SinDatos;
      }
      // Which memory gets written is fixed when the command arrives, not when the effect runs.
      const bool datos = cargaDatos_;
      const uint64_t ns = datos ? d_.T8DatosNs : d_.T8Ns;
      const bool borra = d_.Modo8 == TModo8Sim::InternoBorra;
      auto efecto = [this, datos, borra] { datos ? ProgramaDatos() : Programa(borra); };
      if (d_.Modo8 == TModo8Sim::Externo) IniciaExterna(t, ns, "programming (command 8)", efecto);
      else Temporizada(t, ns, "programming (command 8)", efecto);
      return TFaseSim::SinDatos;
    }
    case 24: {
      const bool datos = cargaDatos_;
      const uint64_t ns = datos ? d_.T24DatosNs : d_.T24Ns;
      auto efecto = [this, datos] { datos ? ProgramaDatos() : Programa(false); };
      if (d_.Externo24) IniciaExterna(t, ns, "programming (command 24)", efecto);
      else Temporizada(t, ns, "programming (command 24)", efecto);
      return TFaseSim::SinDatos;
    }
    default:
      // The end commands (10, 14, 23) and anything else the part lists:
      // an end command without a write running does nothing.
      if (comando == d_.Fin) TerminaExterna(t);
      return TFaseSim::SinDatos;
  }
}

// Load Configuration moves the counter to 0x2000 and puts the word into latch 0.
void TPic14Sim::Carga(uint8_t comando, uint16_t dato) {
  if (comando == 0) {
    pc_ = 0x2000;
    latch_.fill(0x3FFF);
    latch_[0] = dato;
    cargados_ = 1;
    cargaDatos_ = false;
  } else if (comando == 2) {
    // The latch is chosen by the counter's low bits, and its bit in cargados_ marks it for
    // Programa.
    const uint8_t i = static_cast<uint8_t>(pc_ & (d_.Latches - 1));
    latch_[i] = dato;
    cargados_ |= static_cast<uint8_t>(1u << i);
    cargaDatos_ = false;
  } else {
    // A data load keeps only the low byte.
    datoEe_ = static_cast<uint8_t>(dato & 0xFF);
    cargaDatos_ = true;
  }
}

uint16_t TPic14Sim::Lectura(uint8_t comando) {
  // Data reads return 0 when the part has no EEPROM or data protection is on.
  if (comando == 5) {
    if (d_.EeBytes == 0 || DatosProtegidos()) return 0;
    return Ee[pc_ % d_.EeBytes];
  }
  // Program and configuration reads return 0 when CeldaProtegida holds; otherwise they include
  // stuck bits.
  if (CeldaProtegida(pc_)) return 0;
  return LeeCelda(pc_);
}
