/*
 * Routes the items of each language block to captions and hints, and applies one block at a time.
 * Each TBloqueIdioma gives a section, a key, the item count LeeBloqueIdioma is asked for, and a
 * list of targets. AplicaBloque fills lista through LeeBloqueIdioma and, only when that succeeds,
 * hands each target its item, with its fixed text before and after, to destino.PonTexto. The
 * tables are function-local statics built on the first call, so the references returned stay valid
 * for the whole run.
 */
#include "BloquesIdioma.h"

#include "pg_idioma.h"

namespace {

constexpr auto C = TPropiedadTexto::Caption;
constexpr auto H = TPropiedadTexto::Hint;

}  // namespace

std::string SinAceleradores(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  // Example: "&&Save &As" gives "&Save As"; a lone "&" at the very end is dropped.
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '&') {
      r += texto[i];
    } else if (i + 1 < texto.size() && texto[i + 1] == '&') {
      r += '&';
      ++i;
    }
  }
  return r;
}

const std::vector<TBloqueIdioma>& BloquesMenus() {
  // One item can feed several controls: item 0 of "H0*" sets a button hint and two menu captions,
  // and items 4 and 5 of "M2*" each set both a caption and a hint.
  static const std::vector<TBloqueIdioma> bloques = {
      {"Menus*", "MainMenu*", 6,
       {{0, "FormKorvane.Archivo", C}, {1, "FormKorvane.Edicion", C}, {2, "FormKorvane.Comando", C},
        {3, "FormKorvane.MConfig", C}, {4, "FormKorvane.Idioma_menu", C}, {5, "FormKorvane.Informacion1", C}}},
      {"Menus*", "M0*", 7,
       {{0, "FormKorvane.MAbrir", C}, {1, "FormKorvane.ArcRecientes", C}, {2, "FormKorvane.MGuardar", C},
        {3, "FormKorvane.MGuardarComo", C}, {4, "FormKorvane.Salir", C}, {5, "FormKorvane.ActualizarArchivo1", C},
        {0, "FormKorvane.Abrir", H, " ", " "}, {5, "FormKorvane.Reabrir", H, " ", " "},
        {2, "FormKorvane.Guardar", H, " ", " "}}},
      {"Menus*", "M1*", 2,
       {{0, "FormKorvane.Llenarbuffer2", C}, {1, "FormKorvane.MLimpiarBuffer", C}, {1, "FormKorvane.Limpiar", C}}},
      {"Menus*", "M2*", 6,
       {{4, "FormKorvane.Comprobarhardware1", C}, {5, "FormKorvane.MDtModel", C},
        {4, "FormKorvane.TestHardw", H, " ", " "}, {5, "FormKorvane.DetectPic", H, " ", " "}}},
      {"Menus*", "H2*", 4,
       {{0, "FormKorvane.MLeer", C}, {1, "FormKorvane.MProgramar", C}, {2, "FormKorvane.MVerificar", C},
        {3, "FormKorvane.MBorrar", C}, {0, "FormKorvane.SLeer", H, " ", " "},
        {1, "FormKorvane.Sprogramar", H, " ", " "}, {2, "FormKorvane.SVerificar", H, " ", " "},
        {3, "FormKorvane.BorrarTodo", H, " ", " "}}},
      {"Menus*", "M3*", 2, {{0, "FormKorvane.MConfHard", C}, {1, "FormKorvane.MConfSoft", C}}},
      {"Menus*", "M5*", 2,
       {{0, "FormKorvane.Ay_params", C, " "}, {1, "FormKorvane.Acerca1", C, " ", "  Korvane "}}},
      {"Menus*", "B0*", 4,
       {{0, "FormKorvane.Sprograma", C}, {1, "FormKorvane.SDatos", C}, {2, "FormKorvane.Sconfig", C},
        {3, "FormKorvane.SCE", C}}},
      {"Menus*", "H0*", 8,
       {{0, "FormKorvane.B_copiar", H}, {1, "FormKorvane.B_pegar", H}, {2, "FormKorvane.B_cortar", H},
        {3, "FormKorvane.B_Llenar", H}, {4, "FormKorvane.B_Marcas", H}, {5, "FormKorvane.B_buscar", H},
        {6, "FormKorvane.B_buscars", H}, {0, "FormKorvane.Copiar", C}, {0, "FAcciones.Copiar1", C},
        {1, "FormKorvane.Pegar", C}, {2, "FormKorvane.Cortar", C}, {3, "FormKorvane.LLenarbuffer1", C},
        {7, "FormKorvane.Seleccionartodo", C}}},
      {"Menus*", "MM*", 3,
       {{0, "FormKorvane.miToggleBookmarks", C}, {1, "FormKorvane.miGotoBookmarks", C},
        {2, "FormKorvane.BorrarMarcas1", C}}},
  };
  return bloques;
}

const TBloqueIdioma& BloqueAcciones() {
  static const TBloqueIdioma bloque = {
      "Acciones*", "***", 4,
      {{0, "FAcciones.cancelar", C}, {1, "FAcciones.Ok", C}, {2, "FAcciones.closw", C}, {3, "FAcciones.pr", C}}};
  return bloque;
}

bool AplicaBloque(const TBloqueIdioma& bloque, TDestinoIdioma& destino, std::vector<std::string>& lista) {
  // On failure nothing is passed to destino, so every control the block names keeps its current
  // text.
  if (!LeeBloqueIdioma(bloque.seccion, bloque.clave, bloque.items, lista)) return false;
  for (const auto& a : bloque.aplicaciones) {
    // A hint reuses a menu's caption, whose accelerator marks a hint does not show.
    const std::string item = a.propiedad == TPropiedadTexto::Hint ? SinAceleradores(lista[a.item]) : lista[a.item];
    // antes and despues are added as they stand: item 1 of "M5*" is shown with a blank before it
    // and "  Korvane " after it.
    destino.PonTexto(a.control, a.propiedad, std::string(a.antes) + item + a.despues);
  }
  return true;
}
