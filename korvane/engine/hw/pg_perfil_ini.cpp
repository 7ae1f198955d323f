// Hardware profile files: section "Hardware" of an ini file per adapter.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "CarpetaPrograma.h"
#include "RegAuto.h"
#include "pg_perfil.h"
#include "pg_puertos.h"

namespace fs = std::filesystem;

namespace {

const std::string Seccion = "Hardware";
const std::string Extension = ".prf";
const std::string Carpeta = "Hardware/";
// This prefix is fifteen characters long; GuardaPerfilHardware recovers the pid as the two
// characters from offset 15 of VidPid.
const std::string PrefijoVidPid = "vid_04d8&pid_52";

// Only spaces and tabs are trimmed, from both ends; a '\r' or a newline stays part of the string.
std::string Recorta(std::string s) {
  const auto blanco = [](unsigned char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blanco(s.back())) s.pop_back();
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), [&](unsigned char c) { return !blanco(c); }));
  return s;
}

// The profile's own name: blanks and the extension off, nothing that leaves the folder.
std::string NombreValido(const std::string& nombre) {
  std::string n = Recorta(nombre);
  // The extension match is case-sensitive: " Mi.prf " gives "Mi", but "Mi.PRF" stays whole and
  // maps to "Hardware/Mi.PRF.prf".
  if (n.size() >= Extension.size() && n.compare(n.size() - Extension.size(), Extension.size(), Extension) == 0)
    n = Recorta(n.substr(0, n.size() - Extension.size()));
  // A "..", slash, backslash or NUL anywhere rejects the name, so "a..b" is refused even though it
  // would stay inside the folder.
  if (n.empty() || n == "." || n.find('/') != std::string::npos || n.find('\\') != std::string::npos ||
      n.find("..") != std::string::npos || n.find('\0') != std::string::npos)
    return {};
  return n;
}

TRegAuto Almacen(const std::string& ruta) {
  TRegAuto ini;
  ini.Storage = raIniFile;
  ini.IniFile = ruta;
  return ini;
}

// The stored integer is cut to 16 bits, so 70000 reads as 4464; LeeU8 likewise turns 300 into 44,
// and LeeBool takes any nonzero value as true.
uint16_t LeeU16(const TRegAuto& ini, const char* clave, uint16_t defecto) {
  return static_cast<uint16_t>(ini.ReadInteger(Seccion, clave, defecto));
}
uint8_t LeeU8(const TRegAuto& ini, const char* clave, uint8_t defecto) {
  return static_cast<uint8_t>(ini.ReadInteger(Seccion, clave, defecto));
}
bool LeeBool(const TRegAuto& ini, const char* clave, bool defecto) {
  return inttoBool(ini.ReadInteger(Seccion, clave, booltoInt(defecto)));
}

// Profiles deleted by the user whose shipped file stays behind in a
// program folder that cannot be written: their names, one a line, in the
// user's profile folder. Such a profile is neither listed nor loaded nor
// copied back at start.
std::string ArchivoBorrados() { return CarpetaConfiguracion() + Carpeta + "borrados.lst"; }

// A missing file gives an empty set. Each line goes through NombreValido, so blank or unusable
// lines drop out and duplicates merge.
std::set<std::string> LeeBorrados() {
  std::set<std::string> nombres;
  std::ifstream f(ArchivoBorrados());
  for (std::string l; std::getline(f, l);)
    if (const std::string n = NombreValido(l); !n.empty()) nombres.insert(n);
  return nombres;
}

// An empty list deletes the file and succeeds if the file is gone either way. Otherwise the list
// goes to a ".nuevo" file that is then renamed over the old one, so a failed write leaves the
// previous list in place and removes the temporary file.
bool GuardaBorrados(const std::set<std::string>& nombres) {
  std::error_code ec;
  const fs::path archivo = ArchivoBorrados();
  if (nombres.empty()) return fs::remove(archivo, ec) || !fs::exists(archivo, ec);
  fs::create_directories(archivo.parent_path(), ec);
  const fs::path nuevo = archivo.string() + ".nuevo";
  {
    std::ofstream f(nuevo, std::ios::trunc);
    for (const std::string& n : nombres) f << n << '\n';
    f.flush();
    if (!f) {
      fs::remove(nuevo, ec);
      return false;
    }
  }
  fs::rename(nuevo, archivo, ec);
  if (!ec) return true;
  fs::remove(nuevo, ec);
  return false;
}

}  // namespace

// A listed name counts as deleted only while the configuration folder has no copy of its file, so
// saving the profile there again revives it.
bool PerfilBorrado(const std::string& nombre) {
  const std::string n = NombreValido(nombre);
  if (n.empty()) return false;
  std::error_code ec;
  return LeeBorrados().contains(n) && !fs::exists(CarpetaConfiguracion() + Carpeta + n + Extension, ec);
}

std::string RutaPerfil(const std::string& nombre) {
  const std::string n = NombreValido(nombre);
  return n.empty() ? std::string() : Carpeta + n + Extension;
}

bool LeePerfilHardware(const std::string& nombre) {
  const std::string ruta = RutaPerfil(nombre);
  // Defaults go in before any check, so an invalid, deleted or missing profile still leaves a
  // complete pin configuration.
  PonPinesPorDefecto(0x378);
  if (ruta.empty() || PerfilBorrado(nombre)) return false;
  const TRegAuto ini = Almacen(ruta);
  std::error_code ec;
  // Existence is judged on the file the store reads from, as ArchivoLectura reports it.
  const bool existe = fs::exists(ini.ArchivoLectura(), ec);

  // Reading order and defaults: each line address defaults to what was just read.
  AddrB = LeeU16(ini, "AddrB", DaDireccionPuerto(4));
  AddrD = LeeU16(ini, "AddrD", AddrB);
  AddrC = LeeU16(ini, "AddrC", AddrD);
  AddrV = LeeU16(ini, "AddrV", AddrD);
  AddrV2 = LeeU16(ini, "AddrV2", AddrD);
  AddrM = LeeU16(ini, "AddrM", AddrD);
  AddrVdd = LeeU16(ini, "AddrVdd", AddrB);
  // Example: a file holding only AddrB=0x278 gives 0x278 for data, clock, both Vpp lines, MCLR and
  // Vdd, and 0x279 for data in.
  AddrS = LeeU16(ini, "AddrS", static_cast<uint16_t>(AddrB + 1));
  // The bit defaults are masks, not bit numbers: 1 is bit 0 and 128 is bit 7.
  Bit_Data = LeeU8(ini, "Bit_Data", 1);
  Bit_Clock = LeeU8(ini, "Bit_Clock", 2);
  Bit_Vpp = LeeU8(ini, "Bit_Vpp", 4);
  Bit_Vpp2 = LeeU8(ini, "Bit_Vpp2", 16);
  Bit_Read = LeeU8(ini, "Bit_Read", 128);
  Bit_Vdd = LeeU8(ini, "Bit_Vdd", 8);
  Bit_Mclr = LeeU8(ini, "Bit_Mclr", 32);
  Inv_Data = LeeBool(ini, "Inv_Data", true);
  Inv_Clock = LeeBool(ini, "Inv_Clock", true);
  Inv_Vpp = LeeBool(ini, "Inv_Vpp", true);
  Inv_Vpp2 = LeeBool(ini, "Inv_Vpp2", true);
  Inv_Read = LeeBool(ini, "Inv_Read", true);
  Inv_Vdd = LeeBool(ini, "Inv_Vdd", true);
  Inv_Mclr = LeeBool(ini, "Inv_Mclr", true);
  Usa_Vdd = LeeBool(ini, "Usa_Vdd", true);
  Usa_Vpp2 = LeeBool(ini, "Usa_Vpp2", false);
  Usa_Mclr = LeeBool(ini, "Usa_Mclr", false);
  USB_COM = LeeBool(ini, "USB_COM", false);
  ADDR_USB_COM = ini.ReadString(Seccion, "ADDR_USB_COM", "COM1");
  USB_ = LeeBool(ini, "USB_", false);
  ADDR_USB_ = ini.ReadString(Seccion, "ADDR_USB_", "Ind.#0");
  std::string pid = ini.ReadString(Seccion, "pid", "00");
  // The pid is padded or cut to two characters: "5" becomes "50", an empty value becomes "00" and
  // "ABC" becomes "AB".
  pid = (pid + "00").substr(0, 2);
  VidPid = PrefijoVidPid + pid;
  DEF_BIT_DATA = LeeBool(ini, "DEF_BIT_DATA", false);
  DEF_BIT_CLOCK = LeeBool(ini, "DEF_BIT_CLOCK", false);
  DEF_BIT_VPP = LeeBool(ini, "DEF_BIT_VPP", false);
  DEF_BIT_VPP2 = LeeBool(ini, "DEF_BIT_VPP2", false);
  DEF_BIT_MCLR = LeeBool(ini, "DEF_BIT_MCLR", false);
  DEF_BIT_VDD = LeeBool(ini, "DEF_BIT_VDD", false);
  NodoPuerto = Recorta(ini.ReadString(Seccion, "Nodo", ""));
  return existe;
}

std::string PerfilSinAjustes(const std::string& nombre) {
  const std::string ruta = RutaPerfil(nombre);
  if (ruta.empty() || PerfilBorrado(nombre)) return {};
  const TRegAuto ini = Almacen(ruta);
  std::error_code ec;
  const std::string archivo = ini.ArchivoLectura();
  if (!fs::exists(archivo, ec)) return {};
  // A value no profile can hold marks a missing key.
  static const char* const claves[] = {
      "AddrB",    "AddrD",    "AddrC",        "AddrS",     "AddrV",        "AddrV2",        "AddrVdd",
      "AddrM",    "Bit_Data", "Bit_Clock",    "Bit_Vpp",   "Bit_Vpp2",     "Bit_Read",      "Bit_Vdd",
      "Bit_Mclr", "Inv_Data", "Inv_Clock",    "Inv_Vpp",   "Inv_Vpp2",     "Inv_Read",      "Inv_Vdd",
      "Inv_Mclr", "Usa_Vdd",  "Usa_Vpp2",     "Usa_Mclr",  "USB_COM",      "ADDR_USB_COM",  "USB_",
      "ADDR_USB_", "pid",     "DEF_BIT_DATA", "DEF_BIT_CLOCK", "DEF_BIT_VPP", "DEF_BIT_VPP2", "DEF_BIT_MCLR",
      "DEF_BIT_VDD", "Nodo"};
  // A key that is present with any value, even an empty one, disqualifies the file. This list must
  // keep pace with the keys LeePerfilHardware reads, or a file holding only a new key counts as
  // having no settings.
  for (const char* clave : claves)
    if (ini.ReadString(Seccion, clave, "\x01") != "\x01") return {};
  return archivo;
}

bool GuardaPerfilHardware(const std::string& nombre) {
  const std::string ruta = RutaPerfil(nombre);
  if (ruta.empty()) return false;
  // The firmware link forces both flags in the live configuration as well as in the file.
  if (USB_COM) {
    Usa_Vdd = true;
    Usa_Mclr = true;
  }
  TRegAuto ini = Almacen(ruta);
  bool ok = true;
  // Each write runs before "&& ok", so one failed key does not skip the rest, and ok ends false if
  // any write failed.
  const auto entero = [&](const char* clave, int v) { ok = ini.WriteInteger(Seccion, clave, v) && ok; };
  const auto texto = [&](const char* clave, const std::string& v) { ok = ini.WriteString(Seccion, clave, v) && ok; };
  entero("AddrB", AddrB);
  entero("AddrD", AddrD);
  entero("AddrC", AddrC);
  entero("AddrS", AddrS);
  entero("AddrV", AddrV);
  entero("AddrV2", AddrV2);
  entero("AddrVdd", AddrVdd);
  entero("AddrM", AddrM);
  entero("Bit_Data", Bit_Data);
  entero("Bit_Clock", Bit_Clock);
  entero("Bit_Vpp", Bit_Vpp);
  entero("Bit_Vpp2", Bit_Vpp2);
  entero("Bit_Read", Bit_Read);
  entero("Bit_Vdd", Bit_Vdd);
  entero("Bit_Mclr", Bit_Mclr);
  entero("Inv_Data", booltoInt(Inv_Data));
  entero("Inv_Clock", booltoInt(Inv_Clock));
  entero("Inv_Vpp", booltoInt(Inv_Vpp));
  entero("Inv_Vpp2", booltoInt(Inv_Vpp2));
  entero("Inv_Read", booltoInt(Inv_Read));
  entero("Inv_Vdd", booltoInt(Inv_Vdd));
  entero("Inv_Mclr", booltoInt(Inv_Mclr));
  entero("Usa_Vdd", booltoInt(Usa_Vdd));
  entero("Usa_Vpp2", booltoInt(Usa_Vpp2));
  entero("Usa_Mclr", booltoInt(Usa_Mclr));
  entero("USB_COM", booltoInt(USB_COM));
  texto("ADDR_USB_COM", ADDR_USB_COM);
  entero("USB_", booltoInt(USB_));
  texto("ADDR_USB_", ADDR_USB_);
  // These are the two characters after the prefix; a VidPid shorter than 17 characters stores
  // "00".
  texto("pid", VidPid.size() >= 17 ? VidPid.substr(15, 2) : std::string("00"));
  entero("DEF_BIT_DATA", booltoInt(DEF_BIT_DATA));
  entero("DEF_BIT_CLOCK", booltoInt(DEF_BIT_CLOCK));
  entero("DEF_BIT_VPP", booltoInt(DEF_BIT_VPP));
  entero("DEF_BIT_VPP2", booltoInt(DEF_BIT_VPP2));
  entero("DEF_BIT_MCLR", booltoInt(DEF_BIT_MCLR));
  entero("DEF_BIT_VDD", booltoInt(DEF_BIT_VDD));
  // The device node is kept only by profiles that name one.
  if (!NodoPuerto.empty() || ini.ReadString(Seccion, "Nodo", "\x01") != "\x01") texto("Nodo", NodoPuerto);
  // A profile saved again under a deleted name is the user's own.
  if (ok) {
    // This runs only after every write succeeded, and the result then also depends on rewriting
    // the deleted list.
    std::set<std::string> borrados = LeeBorrados();
    if (borrados.erase(NombreValido(nombre))) ok = GuardaBorrados(borrados);
  }
  return ok;
}

std::vector<std::string> ListaPerfilesHardware() {
  std::set<std::string> nombres;
  // Both folders are scanned and the set merges and sorts the names. A folder that cannot be
  // opened or read further is skipped without an error.
  for (const std::string& carpeta : {CarpetaPrograma() + Carpeta, CarpetaConfiguracion() + Carpeta}) {
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const fs::path p = it->path();
      if (p.extension() == Extension && !NombreValido(p.stem().string()).empty())
        nombres.insert(NombreValido(p.stem().string()));
    }
  }
  // Deleted shipped profiles are hidden even though their files remain in the program folder.
  std::erase_if(nombres, [](const std::string& n) { return PerfilBorrado(n); });
  return {nombres.begin(), nombres.end()};
}

// Returns false for an invalid or already deleted name. It tries both the user's copy and the file
// at RutaEscritura(ruta); while a shipped file remains, the result is whether the deleted list
// could be saved.
bool BorraPerfilHardware(const std::string& nombre) {
  const std::string ruta = RutaPerfil(nombre);
  if (ruta.empty() || PerfilBorrado(nombre)) return false;
  std::error_code ec;
  bool borrado = false;
  for (const std::string& archivo : {CarpetaConfiguracion() + ruta, RutaEscritura(ruta)})
    if (fs::remove(archivo, ec)) borrado = true;
  // The shipped file of a program folder that cannot be written stays:
  // the deletion is remembered in the user's folder instead.
  if (!fs::exists(CarpetaPrograma() + ruta, ec)) return borrado;
  std::set<std::string> borrados = LeeBorrados();
  borrados.insert(NombreValido(nombre));
  return GuardaBorrados(borrados);
}
