// The module's interface (Module.PolygonWeb) and, in a worker, the worker
// that runs it for the page. Appended to the module's own code (emcc
// --post-js), so it sees the module's FS, WORKERFS and exports.
//
// The page sends one message, {type: 'run', file, n, report, pasted}: the
// File to check, the task size (-1: from the file's name, as the checker
// takes it), whether to make explain's report too, and whether the File is
// text pasted into the page, which has no name of its own: it is then
// checked under the name that gives n (TaskName(n)), as polygon-checker
// checks a file of that name. The worker answers with
//   {type: 'task', named, name}        the task size the name gives, or -1,
//                                      and the name checked
//   {type: 'progress', done, total}    how far the run has read the file,
//                                      at most every 0.1 s
//   {type: 'verdict', text, ms, memory}
//   {type: 'report', status, html, text, messages, ms, memory}
//   {type: 'failed', message}          the module itself failed
// and is then done: the page starts a new worker for each run, so that every
// run starts with fresh memory.

/** @const */ var kAnswerDir = '/answer';
/** @const */ var kReportPath = '/report.html';
/** @const */ var kOutputs = {verdict: 0, text: 1, messages: 2};

// Called after each piece read from the answer file with the position after
// it and the file's size.
var progressListener = null;

// The answer file is read through WORKERFS, as the checker reads any file,
// in pieces of kPieceBytes: each read of the browser's File costs about a
// millisecond whatever its size, so the checker's 64 KiB blocks are served
// from the last piece read. Memory stays bounded by one piece.
//
// A piece that the browser cannot read (the file changed or went away since
// it was chosen) is an I/O error for the run, as on disk, instead of an
// exception that would stop the module.
/** @const */ var kPieceBytes = 4 << 20;
var piece = {node: null, start: 0, bytes: new Uint8Array(0)};

WORKERFS.stream_ops.read = function(stream, buffer, offset, length, position) {
  var node = stream.node;
  if (position >= node.size) return 0;
  var start = position - piece.start;
  if (piece.node !== node || start < 0 || start >= piece.bytes.length) {
    piece = {node: null, start: 0, bytes: new Uint8Array(0)};
    var bytes;
    try {
      bytes = WORKERFS.reader.readAsArrayBuffer(
          node.contents.slice(position, Math.min(position + kPieceBytes, node.size)));
    } catch (e) {
      throw new FS.ErrnoError(ERRNO_CODES.EIO);
    }
    piece = {node: node, start: position, bytes: new Uint8Array(bytes)};
    start = 0;
  }
  var got = Math.min(length, piece.bytes.length - start);
  buffer.set(piece.bytes.subarray(start, start + got), offset);
  if (progressListener) progressListener(position + got, node.size);
  return got;
};

function outputBytes(kind) {
  var start = _polygon_output(kind);
  return HEAPU8.slice(start, start + _polygon_output_size(kind));
}

function outputText(kind) {
  return new TextDecoder().decode(outputBytes(kind));
}

function memoryBytes() {
  return HEAPU8.buffer.byteLength;
}

Module['PolygonWeb'] = {
  // The task size that `name` gives as the checker takes it, or -1.
  taskSize: function(name) {
    return ccall('polygon_task_size', 'number', ['string'], [name]);
  },
  // The name that gives task size n as the checker takes it ('' for an n
  // that is no task size).
  taskName: function(n) {
    return ccall('polygon_task_name', 'string', ['number'], [n]);
  },
  // The checker's verdict on the file `name` of the current directory, with
  // task size n (-1: from the name): {text, ms, memory}.
  check: function(name, n) {
    var start = performance.now();
    ccall('polygon_check', null, ['string', 'number'], [name, n]);
    var ms = performance.now() - start;
    return {text: outputText(kOutputs.verdict), ms: ms, memory: memoryBytes()};
  },
  // explain's reports on the same file: {status, html (bytes, or null when
  // none was written), text, messages, ms, memory}.
  explain: function(name, n) {
    var start = performance.now();
    var status = ccall('polygon_explain', 'number', ['string', 'number', 'string'],
                       [name, n, kReportPath]);
    var ms = performance.now() - start;
    var html = null;
    if (FS.analyzePath(kReportPath).exists) {
      html = FS.readFile(kReportPath);
      FS.unlink(kReportPath);
    }
    return {
      status: status,
      html: html,
      text: outputText(kOutputs.text),
      messages: outputText(kOutputs.messages),
      ms: ms,
      memory: memoryBytes(),
    };
  },
  // The file system, for tests under Node.js.
  FS: FS,
};

// Mounts `file` as kAnswerDir/NAME and makes kAnswerDir the current
// directory, so that the programs get the name exactly as the file is
// called. A name that no directory can hold is not mounted.
function mountAnswer(file) {
  var name = file.name;
  if (name === '' || name === '.' || name === '..' || name.indexOf('/') >= 0) return;
  FS.mkdir(kAnswerDir);
  FS.mount(WORKERFS, {blobs: [{name: name, data: file}]}, kAnswerDir);
  FS.chdir(kAnswerDir);
}

function runForPage(request) {
  var web = Module['PolygonWeb'];
  var file = request.file;
  if (request.pasted) file = new File([file], web.taskName(request.n));
  var name = file.name;
  var named = web.taskSize(name);
  postMessage({type: 'task', named: named, name: name});
  // A name that no directory can hold is opened as it is, and fails to
  // open, as it would on disk.
  mountAnswer(file);
  // The programs' own way, unless the page asks for another size.
  var n = request.n >= 0 && request.n !== named ? request.n : -1;

  var lastPost = 0;
  progressListener = function(done, total) {
    var now = performance.now();
    if (now - lastPost < 100 && done < total) return;
    lastPost = now;
    postMessage({type: 'progress', done: done, total: total});
  };

  var verdict = web.check(name, n);
  postMessage({type: 'verdict', text: verdict.text, ms: verdict.ms, memory: verdict.memory});
  if (!request.report || (n < 0 && named < 0)) return;

  var report = web.explain(name, n);
  var transfer = report.html ? [report.html.buffer] : [];
  postMessage({
    type: 'report',
    status: report.status,
    html: report.html,
    text: report.text,
    messages: report.messages,
    ms: report.ms,
    memory: report.memory,
  }, transfer);
}

if (ENVIRONMENT_IS_WORKER) {
  var runtimeReady = new Promise(function(resolve) {
    Module['onRuntimeInitialized'] = resolve;
  });
  // Such as a browser that cannot compile the module: the page must hear of
  // it, not wait for ever.
  Module['onAbort'] = function(what) {
    postMessage({type: 'failed', message: String(what)});
  };
  self.onmessage = function(event) {
    runtimeReady.then(function() {
      runForPage(event.data);
    }).catch(function(e) {
      postMessage({type: 'failed', message: String(e && e.message || e)});
    });
  };
}
