# Puts the module and the page's script into the page's template: one
# index.html with nothing to fetch. A "</script" inside a script would end
# it early, so none may stay.
file(READ ${TEMPLATE} page)
file(READ ${MODULE} module)
file(READ ${SCRIPT} script)
foreach(part module script)
  string(REPLACE "</script" "<\\/script" ${part} "${${part}}")
endforeach()
string(REPLACE "@D88_MODULE@" "${module}" page "${page}")
string(REPLACE "@D88_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@D88_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${PAGE} "${page}")
