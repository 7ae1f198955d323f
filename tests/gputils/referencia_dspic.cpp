/*
 * Turns a list of lines, each giving a part, register, address, setting name and hex value, into
 * one gputils-style header per part. AnalizaReferenciaDsPic groups the lines by uppercased part
 * and then by register, in order of first appearance, and Campos splits each register's settings
 * into fields. A union-find joins settings whose values clear overlapping bits in the low 16 bits,
 * and also joins the pairs the caller gives. Settings that clear nothing join a field through a
 * shared first or last name word. Problems go into errores as text, and parsing continues past
 * them.
 */
#include "referencia_dspic.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::string Mayusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Drops trailing digits, so "BORV20" becomes "BORV" and "27" becomes empty.
std::string SinCifras(std::string s) {
  while (!s.empty() && std::isdigit(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// Takes the text before the first underscore, or the whole name if there is none, with trailing
// digits dropped: "CSW_FSCM_OFF" gives "CSW".
std::string PrimeraPalabra(const std::string& n) { return SinCifras(n.substr(0, n.find('_'))); }

std::string UltimaPalabra(const std::string& n) {
  const auto u = n.rfind('_');
  // A name with no underscore has no last word, so it can match only by its first word.
  return u == std::string::npos ? std::string() : SinCifras(n.substr(u + 1));
}

// "2.7 V" for BORV_27 and BORV27; empty for any other name.
std::string VoltajeDelNombre(const std::string& nombre) {
  // regex_match must cover the whole name, so exactly two digits are allowed after BORV.
  static const std::regex borv(R"(BORV_?(\d)(\d))");
  std::smatch m;
  if (!std::regex_match(nombre, m, borv)) return {};
  return m.str(1) + "." + m.str(2) + " V";
}

struct TRegistro {
  std::string nombre;
  int64_t direccion = -1;
  std::vector<TSimboloGputils> simbolos;
};

class TUnion {
public:
  // Union-find with path compression in Raiz. Une hangs a's root under b's root.
  explicit TUnion(size_t n) : padre_(n) { std::iota(padre_.begin(), padre_.end(), size_t{0}); }
  size_t Raiz(size_t i) { return padre_[i] == i ? i : padre_[i] = Raiz(padre_[i]); }
  void Une(size_t a, size_t b) { padre_[Raiz(a)] = Raiz(b); }

private:
  std::vector<size_t> padre_;
};

std::vector<TAjusteGputils> Campos(const std::string& parte, const TRegistro& r, const std::vector<TMismoCampo>& mismos,
                                   std::vector<std::string>& errores) {
  const auto& s = r.simbolos;
  const size_t n = s.size();
  // These are the bits a value clears within 16 bits, e.g. 0xFFCF gives 0x0030.
  auto borra = [&](size_t i) { return ~s[i].valor & 0xFFFFu; };
  TUnion u(n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (borra(i) & borra(j)) u.Une(i, j);
  auto indice = [&](const std::string& nombre) {
    for (size_t i = 0; i < n; ++i)
      if (s[i].nombre == nombre) return i;
    return n;
  };
  for (const TMismoCampo& m : mismos) {
    const size_t a = indice(m.simbolo), b = indice(m.otro);
    // A pair naming a setting this register lacks is ignored.
    if (a < n && b < n) u.Une(a, b);
  }
  auto bitsDe = [&](size_t raiz) {
    uint32_t b = 0;
    for (size_t j = 0; j < n; ++j)
      if (u.Raiz(j) == raiz) b |= borra(j);
    return b;
  };
  // The settings that clear nothing, by their names.
  for (size_t i = 0; i < n; ++i) {
    // This skips settings that clear bits, and settings already joined to bits by a pair, as PRI
    // is to LP.
    if (borra(i) != 0 || bitsDe(u.Raiz(i)) != 0) continue;
    // The first word is tried before the last. The first word that points to exactly one field
    // wins. A word that points to several fields is reported, and then the next word is tried.
    for (auto palabra : {PrimeraPalabra, UltimaPalabra}) {
      const std::string p = palabra(s[i].nombre);
      std::set<size_t> raices;
      for (size_t j = 0; j < n && !p.empty(); ++j)
        if (borra(j) != 0 && palabra(s[j].nombre) == p) raices.insert(u.Raiz(j));
      if (raices.size() > 1) errores.push_back(parte + " " + r.nombre + " " + s[i].nombre + ": in several fields");
      if (raices.size() == 1) {
        u.Une(i, *raices.begin());
        break;
      }
    }
    // Such a setting still ends up as a field of its own.
    if (bitsDe(u.Raiz(i)) == 0) errores.push_back(parte + " " + r.nombre + " " + s[i].nombre + ": in no field");
  }
  std::vector<TAjusteGputils> campos;
  std::vector<size_t> raices;
  // Fields come out in order of their earliest member, and members keep their input order.
  for (size_t i = 0; i < n; ++i) {
    const size_t raiz = u.Raiz(i);
    auto it = std::find(raices.begin(), raices.end(), raiz);
    if (it == raices.end()) {
      raices.push_back(raiz);
      campos.emplace_back();
      it = raices.end() - 1;
    }
    campos[static_cast<size_t>(it - raices.begin())].simbolos.push_back(s[i]);
  }
  for (TAjusteGputils& c : campos) {
    uint32_t o = 0, y = 0xFFFF;
    for (const TSimboloGputils& x : c.simbolos) {
      o |= x.valor;
      y &= x.valor;
    }
    // The mask is the bits where member values differ, so a field with a single setting gets 0.
    c.mascara = o & ~y;
  }
  return campos;
}

}  // namespace

TReferenciaDsPic AnalizaReferenciaDsPic(const std::string& texto, const std::vector<TMismoCampo>& mismos) {
  TReferenciaDsPic ref;
  std::map<std::string, std::vector<TRegistro>> partes;
  std::istringstream in(texto);
  std::string linea;
  for (int numero = 1; std::getline(in, linea); ++numero) {
    // Text from '#' onward is dropped. Blank or comment-only lines then fail the first read and
    // are skipped.
    linea = linea.substr(0, linea.find('#'));
    std::istringstream l(linea);
    std::string parte, registro, direccion, nombre, valor, resto;
    if (!(l >> parte)) continue;
    // A line needs exactly five tokens: fewer fail the read, and a sixth fails the check for extra
    // text.
    if (!(l >> registro >> direccion >> nombre >> valor) || (l >> resto)) {
      ref.errores.push_back("line " + std::to_string(numero) + ": not part, register, address, name and value");
      continue;
    }
    TSimboloGputils s{nombre, 0, VoltajeDelNombre(nombre)};
    int64_t dir = 0;
    try {
      // std::stoul with base 16 accepts a leading "0x". Text that is not a number, or a number
      // that is too large, throws and ends up in the catch.
      s.valor = static_cast<uint32_t>(std::stoul(valor, nullptr, 16));
      dir = static_cast<int64_t>(std::stoll(direccion, nullptr, 16));
    } catch (const std::exception&) {
      ref.errores.push_back("line " + std::to_string(numero) + ": a number that is none");
      continue;
    }
    // The part is uppercased, so different letter cases of one part share an entry.
    auto& regs = partes[Mayusculas(parte)];
    auto it = std::find_if(regs.begin(), regs.end(), [&](const TRegistro& r) { return r.nombre == registro; });
    if (it == regs.end()) {
      regs.push_back({registro, dir, {}});
      it = regs.end() - 1;
    } else if (it->direccion != dir) {
      // The setting is still added, under the register's first address.
      ref.errores.push_back("line " + std::to_string(numero) + ": " + registro + " at another address");
    }
    it->simbolos.push_back(s);
  }
  // std::map visits parts in key order.
  for (const auto& [parte, regs] : partes) {
    TCabeceraGputils& c = ref.partes[parte];
    for (const TRegistro& r : regs) c.palabras.push_back({r.nombre, r.direccion, Campos(parte, r, mismos, ref.errores)});
  }
  return ref;
}

TReferenciaDsPic LeeReferenciaDsPic(const std::filesystem::path& ruta, const std::vector<TMismoCampo>& mismos) {
  std::ifstream f(ruta, std::ios::binary);
  // An unreadable file gives a result with no parts and a single error.
  if (!f) {
    TReferenciaDsPic r;
    r.errores.push_back("cannot read " + ruta.string());
    return r;
  }
  std::ostringstream s;
  s << f.rdbuf();
  return AnalizaReferenciaDsPic(s.str(), mismos);
}
