/*
 * Applies an XSLT stylesheet file to an XML document in memory and returns the result as text.
 * libxml2 and libxslt are called through tables of function pointers, which libraries() fills on
 * first use. xml_transform checks its input, finds the stylesheet, and then, inside a
 * LibraryScope, parses the stylesheet, parses the document, applies the one to the other and
 * serialises the result. The library objects are held by owning pointers whose deleters come from
 * the same tables, and they have to be gone before the scope ends.
 */
#include "textlib/xml/xml.h"

// The libraries' headers give the types only: the libraries are loaded at
// the first transform.
#include <libxml/parser.h>
#include <libxml/xmlmemory.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "common/on_demand_library.h"
#include "zavlib/cfl/cfl.h"

#ifndef BROMA_XML2_SONAME
#error "BROMA_XML2_SONAME and BROMA_XSLT_SONAME must name the libraries"
#endif

namespace broma {

namespace {

// The entry points of the two libraries, loaded at the first transform.
struct Xml2 {
  // decltype uses only the declared type, so naming the function here creates no link dependency.
  // A pointer added here also needs its line in bind, or it stays null.
  decltype(&::xmlSetGenericErrorFunc) set_error_func = nullptr;
  decltype(&::xmlGetExternalEntityLoader) get_entity_loader = nullptr;
  decltype(&::xmlSetExternalEntityLoader) set_entity_loader = nullptr;
  decltype(&::xmlReadMemory) read_memory = nullptr;
  decltype(&::xmlFreeDoc) free_doc = nullptr;
  decltype(&::xmlMemGet) mem_get = nullptr;
  decltype(&::xmlCleanupParser) cleanup_parser = nullptr;

  template <class Bind>
  void bind(Bind& b) {
    // The compiler cannot check the name against the pointer's type, so the two have to be kept in
    // step by hand.
    b(set_error_func, "xmlSetGenericErrorFunc");
    b(get_entity_loader, "xmlGetExternalEntityLoader");
    b(set_entity_loader, "xmlSetExternalEntityLoader");
    b(read_memory, "xmlReadMemory");
    b(free_doc, "xmlFreeDoc");
    b(mem_get, "xmlMemGet");
    b(cleanup_parser, "xmlCleanupParser");
  }
};

struct Xslt {
  decltype(&::xsltSetGenericErrorFunc) set_error_func = nullptr;
  decltype(&::xsltParseStylesheetFile) parse_stylesheet_file = nullptr;
  decltype(&::xsltFreeStylesheet) free_stylesheet = nullptr;
  decltype(&::xsltNewSecurityPrefs) new_security_prefs = nullptr;
  decltype(&::xsltSetSecurityPrefs) set_security_prefs = nullptr;
  // Not called in this code: its address is passed to set_security_prefs as the check that denies
  // an operation.
  decltype(&::xsltSecurityForbid) security_forbid = nullptr;
  decltype(&::xsltFreeSecurityPrefs) free_security_prefs = nullptr;
  decltype(&::xsltNewTransformContext) new_transform_context = nullptr;
  decltype(&::xsltSetCtxtSecurityPrefs) set_ctxt_security_prefs = nullptr;
  decltype(&::xsltSetTransformErrorFunc) set_transform_error_func = nullptr;
  decltype(&::xsltApplyStylesheetUser) apply_stylesheet_user = nullptr;
  decltype(&::xsltFreeTransformContext) free_transform_context = nullptr;
  decltype(&::xsltSaveResultToString) save_result_to_string = nullptr;
  decltype(&::xsltCleanupGlobals) cleanup_globals = nullptr;

  template <class Bind>
  void bind(Bind& b) {
    b(set_error_func, "xsltSetGenericErrorFunc");
    b(parse_stylesheet_file, "xsltParseStylesheetFile");
    b(free_stylesheet, "xsltFreeStylesheet");
    b(new_security_prefs, "xsltNewSecurityPrefs");
    b(set_security_prefs, "xsltSetSecurityPrefs");
    b(security_forbid, "xsltSecurityForbid");
    b(free_security_prefs, "xsltFreeSecurityPrefs");
    b(new_transform_context, "xsltNewTransformContext");
    b(set_ctxt_security_prefs, "xsltSetCtxtSecurityPrefs");
    b(set_transform_error_func, "xsltSetTransformErrorFunc");
    b(apply_stylesheet_user, "xsltApplyStylesheetUser");
    b(free_transform_context, "xsltFreeTransformContext");
    b(save_result_to_string, "xsltSaveResultToString");
    b(cleanup_globals, "xsltCleanupGlobals");
  }
};

// Refers to tables held by the static objects in libraries(), so copies stay valid after that
// function returns.
struct Libraries {
  const Xml2& xml;
  const Xslt& xslt;
};

// Both libraries, or none (after the message naming the one missing).
std::optional<Libraries> libraries() {
  // Function-local statics are set up once, on the first call. libxslt is asked for only when
  // libxml2 is there.
  static OnDemandLibrary<Xml2> xml{libxml2_soname()};
  static OnDemandLibrary<Xslt> xslt{libxslt_soname()};
  const Xml2* x = xml.get();
  if (x == nullptr) return std::nullopt;
  const Xslt* s = xslt.get();
  if (s == nullptr) return std::nullopt;
  return Libraries{*x, *s};
}

using Doc = std::unique_ptr<xmlDoc, decltype(&::xmlFreeDoc)>;
using Style = std::unique_ptr<xsltStylesheet, decltype(&::xsltFreeStylesheet)>;
using Context = std::unique_ptr<xsltTransformContext, decltype(&::xsltFreeTransformContext)>;
using Prefs = std::unique_ptr<xsltSecurityPrefs, decltype(&::xsltFreeSecurityPrefs)>;

// Variadic to match the error handler type that both libraries expect.
void quiet(void*, const char*, ...) {}

// A null input tells libxml2 that the entity could not be loaded.
xmlParserInputPtr refuse_entity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// The libraries' messages are silenced for the call, no external entity
// is loaded while it holds, and their global state is cleaned up when it
// ends (after every document and the stylesheet are freed).
class LibraryScope {
 public:
  // The current entity loader is remembered here, before refuse_entities can replace it, so that
  // the destructor can put it back.
  explicit LibraryScope(const Libraries& lib) : lib_(lib), loader_(lib.xml.get_entity_loader()) {
    lib_.xml.set_error_func(nullptr, quiet);
    lib_.xslt.set_error_func(nullptr, quiet);
  }
  // libxslt is cleaned up before libxml2, on which it is built. The null handlers at the end bring
  // back the libraries' default error output.
  ~LibraryScope() {
    lib_.xml.set_entity_loader(loader_);
    lib_.xslt.cleanup_globals();
    lib_.xml.cleanup_parser();
    lib_.xml.set_error_func(nullptr, nullptr);
    lib_.xslt.set_error_func(nullptr, nullptr);
  }
  // A copy would run the global clean-up a second time, possibly while documents are still in use.
  LibraryScope(const LibraryScope&) = delete;
  LibraryScope& operator=(const LibraryScope&) = delete;

  // From here on every external entity load is refused.
  void refuse_entities() { lib_.xml.set_entity_loader(refuse_entity); }

 private:
  // Only a reference, so the Libraries object must outlive the scope; xml_transform declares it
  // first.
  const Libraries& lib_;
  xmlExternalEntityLoader loader_;
};

// Entities stay references (no XML_PARSE_NOENT), the DTD is not loaded
// (no XML_PARSE_DTDLOAD) and the parser's size limits hold (no
// XML_PARSE_HUGE).
Doc parse_reply(const Xml2& xml, const char* buf, int size) {
  // No encoding is passed, so the document's own declaration decides it. An unparsable buffer
  // gives an empty Doc.
  return Doc(xml.read_memory(buf, size, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
             xml.free_doc);
}

// Returns preferences that deny all five operations, or an empty pointer; a partly filled set is
// never handed out, and apply stops when it gets none.
Prefs forbid_everything(const Xslt& xslt) {
  Prefs p(xslt.new_security_prefs(), xslt.free_security_prefs);
  if (!p) return p;
  for (xsltSecurityOption o : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                               XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    if (xslt.set_security_prefs(p.get(), o, xslt.security_forbid) != 0) return Prefs(nullptr, xslt.free_security_prefs);
  }
  return p;
}

// The result document of the transform, none when it failed or was stopped.
Doc apply(const Libraries& lib, xsltStylesheetPtr style, xmlDocPtr doc) {
  Doc none(nullptr, lib.xml.free_doc);
  // Declared before the context so that it is destroyed after it: the context keeps a pointer to
  // these preferences.
  const Prefs prefs = forbid_everything(lib.xslt);
  if (!prefs) return none;
  const Context ctxt(lib.xslt.new_transform_context(style, doc), lib.xslt.free_transform_context);
  if (!ctxt || lib.xslt.set_ctxt_security_prefs(prefs.get(), ctxt.get()) != 0) return none;
  lib.xslt.set_transform_error_func(ctxt.get(), nullptr, quiet);
  Doc result(lib.xslt.apply_stylesheet_user(style, doc, nullptr, nullptr, nullptr, ctxt.get()), lib.xml.free_doc);
  // A stylesheet can stop itself, for example with a terminating xsl:message, and still leave a
  // partial document. The state is therefore checked as well, and the partial result is freed on
  // return.
  if (ctxt->state != XSLT_STATE_OK) return none;
  return result;
}

// The stylesheet is needed again here because its xsl:output settings govern the text. An empty
// result counts as success and leaves out unchanged.
int serialise(const Libraries& lib, xmlDocPtr result, xsltStylesheetPtr style, std::string& out) {
  xmlChar* text = nullptr;
  int len = 0;
  if (lib.xslt.save_result_to_string(&text, &len, result, style) != 0) return XML_NO_RESULT;
  if (text != nullptr && len > 0) out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(len));
  xmlFreeFunc free_text = nullptr;
  xmlMallocFunc m = nullptr;
  xmlReallocFunc r = nullptr;
  xmlStrdupFunc d = nullptr;
  // The text came from libxml2's allocator, so it is released with the free function that library
  // reports. The other three pointers are fetched only because xmlMemGet returns all four
  // together.
  if (text != nullptr && lib.xml.mem_get(&free_text, &m, &r, &d) == 0 && free_text != nullptr) free_text(text);
  return 0;
}

}  // namespace

const std::string& libxml2_soname() {
  static const std::string name = BROMA_XML2_SONAME;
  return name;
}

const std::string& libxslt_soname() {
  static const std::string name = BROMA_XSLT_SONAME;
  return name;
}

int xml_transform(const char* xmlBuf, int bufSize, std::string_view xsltFile, std::string& outDoc,
                  int& iret) {
  // Cleared first, so every failure below leaves an empty document, a return value of 0 and the
  // reason in iret.
  outDoc.clear();
  if (xmlBuf == nullptr) {
    iret = XML_NO_BUFFER;
    return 0;
  }
  if (bufSize <= 0) {
    iret = XML_EMPTY_BUFFER;
    return 0;
  }
  std::int64_t flen = 0;
  std::string path;
  int ier = 0;
  cfl_tinq(xsltFile, "xslt", flen, path, ier);
  if (ier != 0) {
    iret = XML_NO_STYLESHEET;
    return 0;
  }
  // Set in advance so that each early return below reports this failure; only the end of the
  // function changes it to 0.
  iret = XML_NO_RESULT;
  const std::optional<Libraries> lib = libraries();
  if (!lib) return 0;
  // Built before the stylesheet and documents, so it is destroyed after them and the global
  // clean-up runs once they are freed.
  LibraryScope scope(*lib);
  const Style style(lib->xslt.parse_stylesheet_file(reinterpret_cast<const xmlChar*>(path.c_str())),
                    lib->xslt.free_stylesheet);
  if (!style) return 0;
  // Has to follow the stylesheet parse, because libxslt reads the stylesheet file and its imports
  // through the same entity loader. From here the document and the transform can load nothing
  // through it.
  scope.refuse_entities();
  const Doc doc = parse_reply(lib->xml, xmlBuf, bufSize);
  if (!doc) return 0;
  const Doc result = apply(*lib, style.get(), doc.get());
  if (!result) return 0;
  std::string text;
  if (serialise(*lib, result.get(), style.get(), text) != 0) return 0;
  outDoc.swap(text);
  iret = 0;
  // An empty result also returns 0, so callers must look at iret to tell success from failure.
  return static_cast<int>(outDoc.size());
}

}  // namespace broma
