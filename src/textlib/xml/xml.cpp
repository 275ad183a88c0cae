#include "textlib/xml/xml.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdint>
#include <memory>

#include "zavlib/cfl/cfl.h"

namespace broma {

namespace {

struct DocFree {
  void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct StyleFree {
  void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct ContextFree {
  void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};
struct PrefsFree {
  void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;
using Style = std::unique_ptr<xsltStylesheet, StyleFree>;
using Context = std::unique_ptr<xsltTransformContext, ContextFree>;
using Prefs = std::unique_ptr<xsltSecurityPrefs, PrefsFree>;

void quiet(void*, const char*, ...) {}

xmlParserInputPtr refuse_entity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// The libraries' messages are silenced for the call, no external entity
// is loaded while it holds, and their global state is cleaned up when it
// ends (after every document and the stylesheet are freed).
class LibraryScope {
 public:
  LibraryScope() {
    xmlSetGenericErrorFunc(nullptr, quiet);
    xsltSetGenericErrorFunc(nullptr, quiet);
  }
  ~LibraryScope() {
    xmlSetExternalEntityLoader(loader_);
    xsltCleanupGlobals();
    xmlCleanupParser();
    xmlSetGenericErrorFunc(nullptr, nullptr);
    xsltSetGenericErrorFunc(nullptr, nullptr);
  }
  LibraryScope(const LibraryScope&) = delete;
  LibraryScope& operator=(const LibraryScope&) = delete;

  // From here on every external entity load is refused.
  void refuse_entities() { xmlSetExternalEntityLoader(refuse_entity); }

 private:
  xmlExternalEntityLoader loader_ = xmlGetExternalEntityLoader();
};

// Entities stay references (no XML_PARSE_NOENT), the DTD is not loaded
// (no XML_PARSE_DTDLOAD) and the parser's size limits hold (no
// XML_PARSE_HUGE).
Doc parse_reply(const char* buf, int size) {
  return Doc(xmlReadMemory(buf, size, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

Prefs forbid_everything() {
  Prefs p(xsltNewSecurityPrefs());
  if (!p) return p;
  for (xsltSecurityOption o : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                               XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    if (xsltSetSecurityPrefs(p.get(), o, xsltSecurityForbid) != 0) return Prefs();
  }
  return p;
}

// The result document of the transform, none when it failed or was stopped.
Doc apply(xsltStylesheetPtr style, xmlDocPtr doc) {
  const Prefs prefs = forbid_everything();
  if (!prefs) return Doc();
  const Context ctxt(xsltNewTransformContext(style, doc));
  if (!ctxt || xsltSetCtxtSecurityPrefs(prefs.get(), ctxt.get()) != 0) return Doc();
  xsltSetTransformErrorFunc(ctxt.get(), nullptr, quiet);
  Doc result(xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, ctxt.get()));
  if (ctxt->state != XSLT_STATE_OK) return Doc();
  return result;
}

int serialise(xmlDocPtr result, xsltStylesheetPtr style, std::string& out) {
  xmlChar* text = nullptr;
  int len = 0;
  if (xsltSaveResultToString(&text, &len, result, style) != 0) return XML_NO_RESULT;
  if (text != nullptr && len > 0) out.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(len));
  xmlFree(text);
  return 0;
}

}  // namespace

int xml_transform(const char* xmlBuf, int bufSize, std::string_view xsltFile, std::string& outDoc,
                  int& iret) {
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
  iret = XML_NO_RESULT;
  LibraryScope scope;
  const Style style(xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path.c_str())));
  if (!style) return 0;
  scope.refuse_entities();
  const Doc doc = parse_reply(xmlBuf, bufSize);
  if (!doc) return 0;
  const Doc result = apply(style.get(), doc.get());
  if (!result) return 0;
  std::string text;
  if (serialise(result.get(), style.get(), text) != 0) return 0;
  outDoc.swap(text);
  iret = 0;
  return static_cast<int>(outDoc.size());
}

}  // namespace broma
