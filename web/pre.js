// The page's half of the web platform (engine/platform/platform_web.cpp): the command line from
// the address's query, the data folder on IndexedDB, and the end-of-run report.
//
// The query is outside input. Only these names are read, each turned into one argument of the
// game's own command line (an argument list, never a shell line), so the game's parser checks
// every value exactly as on desktop:
//   mode=classic|iq  level=N  resume  expect-win  frames=N  fixed-dt=S  ads=MODE  debug
//   replay=<pointer script text>   (parsed by the game's bounded input-script parser)
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  var DATA_HOME = '/home/web_user/.local/share';  // where the game puts its data folder
  var MAX_SCRIPT = 64 * 1024;
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = ['--assets', '/assets'];
  var valued = { 'mode': '--mode', 'level': '--level', 'frames': '--frames', 'fixed-dt': '--fixed-dt', 'ads': '--ads' };
  var switches = { 'resume': '--resume', 'expect-win': '--expect-win', 'debug': '--debug' };
  Object.keys(valued).forEach(function (name) {
    if (query.has(name)) args.push(valued[name], query.get(name));
  });
  Object.keys(switches).forEach(function (name) {
    if (query.has(name)) args.push(switches[name]);
  });
  var script = query.get('replay');
  if (script !== null && script.length > MAX_SCRIPT) {
    console.error('replay: the script is longer than ' + MAX_SCRIPT + ' characters; not played');
    script = null;
  }
  var scriptFile = null;
  if (script !== null) {
    // The game picks the parser by extension: a JSON script or the plain text format.
    scriptFile = /^\s*\{/.test(script) ? '/replay.solution.json' : '/replay.input';
    args.push('--replay', scriptFile);
  }
  Module.arguments = args;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    if (scriptFile) FS.writeFile(scriptFile, script);
    FS.mkdirTree(DATA_HOME);
    FS.mount(IDBFS, {}, DATA_HOME);
    addRunDependency('aha-data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('data: the saved progress could not be read (' + err + '); starting fresh');
      removeRunDependency('aha-data');
    });
  });

  // Copies the data folder to IndexedDB. One copy runs at a time; a request during a copy
  // starts another right after, so the last write is always included.
  var syncing = false, again = false;
  Module.ahaFlushData = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('data: saving progress failed (' + err + ')');
      if (again) { again = false; Module.ahaFlushData(); }
      else if (Module.onDataFlushed) Module.onDataFlushed();
    });
  };
  // main() returned without starting the frame loop: the game did not start (a bad argument, a
  // broken script). The page hears about it as about any other end.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (!Browser.mainLoop.func && Module.onGameExit) Module.onGameExit(EXITSTATUS);
  });
  Module.ahaFlushPending = function () { return syncing || again; };
})();
