/*
 * Moves the settings between a TAjustes and the Parametros and Recientes sections of a TRegAuto
 * file, and holds the text and number helpers the windows share. Reading, writing and
 * AgregaReciente all filter recent names through NombreRecienteValido, so a name refused on one
 * path cannot enter through another. The hex helpers share Digito, which takes 0-9 and A-F in
 * either case and gives -1 for anything else.
 */
#include "AjustesKorvane.h"

#include <cctype>

#include "RegAuto.h"
#include "pg_catalogo.h"

namespace {

constexpr const char* kParametros = "Parametros";
constexpr const char* kRecientes = "Recientes";

// Any value outside 0..cuenta-1 gives 0: with cuenta 3, both -1 and 5 become 0, while 2 stays 2.
uint8_t IndiceLista(int32_t valor, std::size_t cuenta) {
  return valor >= 0 && static_cast<std::size_t>(valor) < cuenta ? static_cast<uint8_t>(valor) : 0;
}

int Digito(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string SoloDigitos(const std::string& texto) {
  std::string r;
  for (char c : texto)
    if (Digito(c) >= 0) r += c;
  return r;
}

}  // namespace

TAjustes LeeAjustes(const TRegAuto& ini) {
  TAjustes a;
  auto entero = [&](const char* clave, int32_t defecto) { return ini.ReadInteger(kParametros, clave, defecto); };
  // Flags are stored as integers: the default is written as 1 or 0, and any nonzero value reads as
  // true.
  auto logico = [&](const char* clave, bool defecto) { return entero(clave, defecto ? 1 : 0) != 0; };
  a.Pic = IndiceLista(entero("Pic", 0), NumListPics);
  a.PicC = IndiceLista(entero("PicC", 0), NumListPicsC);
  a.I2C = IndiceLista(entero("I2C", 0), NumListEeprom);
  a.Dev = IndiceLista(entero("Dev", 0), 3);
  a.ClosW = logico("ClosW", false);
  a.InitDir = ini.ReadString(kParametros, "InitDir", "");
  a.TPH = ini.ReadString(kParametros, "TPH", "Korvane");
  a.VDurante = logico("VDurante", true);
  a.VDespues = logico("VDespues", false);
  a.PMsgs = logico("PMsgs", false);
  a.AutoPic = logico("AutoPic", true);
  a.AutoSel = logico("AutoSel", false);
  a.Reabrir = logico("Reabrir", false);
  std::vector<std::string> lista;
  ini.ReadStrings(kRecientes, "f", lista);
  // Invalid names are skipped before the count is checked, so the first kMaxRecientes valid names
  // are kept even when bad ones sit among them.
  for (const auto& n : lista)
    if (NombreRecienteValido(n) && a.Recientes.size() < kMaxRecientes) a.Recientes.push_back(n);
  return a;
}

bool GuardaAjustes(TRegAuto& ini, const TAjustes& a) {
  bool ok = true;
  // The write comes before "&& ok", so every key is still written after an earlier failure, and ok
  // records whether any write failed.
  auto entero = [&](const char* clave, int32_t valor) { ok = ini.WriteInteger(kParametros, clave, valor) && ok; };
  entero("Pic", a.Pic);
  entero("PicC", a.PicC);
  entero("I2C", a.I2C);
  entero("Dev", a.Dev);
  entero("ClosW", a.ClosW);
  ok = ini.WriteString(kParametros, "InitDir", a.InitDir) && ok;
  ok = ini.WriteString(kParametros, "TPH", a.TPH) && ok;
  entero("VDurante", a.VDurante);
  entero("VDespues", a.VDespues);
  entero("PMsgs", a.PMsgs);
  entero("AutoPic", a.AutoPic);
  entero("AutoSel", a.AutoSel);
  entero("Reabrir", a.Reabrir);
  std::vector<std::string> lista;
  for (const auto& n : a.Recientes)
    if (NombreRecienteValido(n)) lista.push_back(n);
  ok = ini.WriteStrings(kRecientes, "f", lista) && ok;
  return ok;
}

bool NombreRecienteValido(const std::string& nombre) {
  return !nombre.empty() && nombre.find_first_of("|\r\n") == std::string::npos;
}

void AgregaReciente(std::vector<std::string>& lista, const std::string& nombre) {
  if (!NombreRecienteValido(nombre)) return;
  for (auto it = lista.begin(); it != lista.end(); ++it)
    if (*it == nombre) {
      lista.erase(it);
      break;
    }
  lista.insert(lista.begin(), nombre);
  // A list of 10 that gets a new name has 11 entries after the insert and loses its oldest; a name
  // already present is erased first, so the size stays 10.
  if (lista.size() > kMaxRecientes) lista.resize(kMaxRecientes);
}

std::string TextoCampoArchivo(const std::string& nombre, bool maximizada) {
  const std::string texto = " " + nombre;
  const std::size_t limite = maximizada ? 175 : 88;
  const std::size_t corte = maximizada ? 172 : 86;
  // Normal window: a name of 88 characters makes a text of 89, whose first 86 plus "...." give 90;
  // a name of 87 comes back whole as 88.
  if (nombre.size() >= limite) return texto.substr(0, corte) + "....";
  return texto;
}

std::optional<uint32_t> HextoInt(const std::string& texto) {
  // At most 8 digits keep r within uint32_t: "FFFFFFFF" gives 0xFFFFFFFF without overflow.
  if (texto.empty() || texto.size() > 8) return std::nullopt;
  uint32_t r = 0;
  for (char c : texto) {
    const int d = Digito(c);
    if (d < 0) return std::nullopt;
    r = r * 16 + static_cast<uint32_t>(d);
  }
  return r;
}

std::string PosIzquierda(const std::string& texto, uint8_t ancho) {
  if (texto.size() >= ancho) return texto;
  return std::string(ancho - texto.size(), ' ') + texto;
}

std::string RecortaBusqueda(const std::string& texto) {
  std::string r = SoloDigitos(texto);
  // "1A 2B 3" keeps "1A2B3", then the odd last digit goes, leaving "1A2B".
  if (r.size() % 2) r.pop_back();
  return r;
}

std::vector<uint8_t> BytesBusqueda(const std::string& texto) {
  const std::string d = RecortaBusqueda(texto);
  std::vector<uint8_t> r;
  // Each pair of digits makes one byte, high digit first: "1A2B" gives 0x1A, 0x2B.
  for (std::size_t i = 0; i + 1 < d.size(); i += 2)
    r.push_back(static_cast<uint8_t>(Digito(d[i]) * 16 + Digito(d[i + 1])));
  return r;
}

std::string MensajeNoEncontrado(const std::string& noEncontrado, const std::string& etiqueta,
                                const std::string& busqueda) {
  std::string r = noEncontrado + "\n" + etiqueta + " " + busqueda.substr(0, 50);
  if (busqueda.size() > 50) r += "...";
  return r;
}

uint32_t AjustaDireccionLlenar(uint32_t valor, uint32_t ultima) {
  if (valor <= ultima) return valor;
  // Computed in 64 bits, so ultima 0xFFFFFFFF gives a size of 2^32 instead of wrapping to 0.
  const uint64_t tam = uint64_t{ultima} + 1;
  // With ultima 0x3FF the size 0x400 is a power of two, so 0x500 becomes 0x100; with ultima 0x2FF
  // the size 0x300 is not, so any larger value becomes 0x2FF.
  if ((tam & (tam - 1)) == 0) return valor & ultima;
  return ultima;
}
